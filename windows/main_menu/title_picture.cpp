#include "title_picture.h"

#include "forms/twips.h"
#include "windows/pictures.h"

#include <QEvent>
#include <QPixmap>

#include <cstring>
#include <vector>

TitlePicture::TitlePicture(QWidget* parent)
    : QLabel(parent)
    , source_(pictures::title())
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The picture's block letters are pixel art. It is scaled once, straight to the device pixels it
// is shown on, by nearest neighbour: each of its pixels becomes a block of whole device pixels (at
// a fractional scale some blocks are a pixel wider than others) and no edge is blurred. Scaled
// smoothly to the layout's box, and then again by Qt to the screen's scale, every edge would blur
// twice.
void TitlePicture::fitToBox()
{
    const QSize logical = twips::scale() <= 1.0 ? source_.size() : source_.size().scaled(size(), Qt::KeepAspectRatio);
    const qreal ratio = devicePixelRatioF();
    const QSize device = (QSizeF(logical) * ratio).toSize();
    if (device == source_.size()) {
        setPixmap(QPixmap::fromImage(source_));
        return;
    }
    QPixmap picture = QPixmap::fromImage(inBlocks(source_, device));
    picture.setDevicePixelRatio(ratio);
    setPixmap(picture);
}

// The device pixel whose centre lies in a source pixel takes that pixel's colour: a table of
// columns, a copy a pixel, and a row that shows the same source row as the one above copied whole.
// Qt's own nearest-neighbour scaling draws through a painter, with nearly twice the instructions.
QImage TitlePicture::inBlocks(const QImage& source, QSize device)
{
    const QImage from = source.convertToFormat(QImage::Format_RGB32);
    QImage to(device, QImage::Format_RGB32);
    const auto sourceOf = [](int at, int sourceLength, int deviceLength) {
        return static_cast<int>((2 * qint64(at) + 1) * sourceLength / (2 * qint64(deviceLength)));
    };
    std::vector<int> column(static_cast<std::size_t>(device.width()));
    for (int x = 0; x < device.width(); ++x)
        column[static_cast<std::size_t>(x)] = sourceOf(x, from.width(), device.width());
    int shown = -1;
    for (int y = 0; y < device.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(to.scanLine(y));
        const int row = sourceOf(y, from.height(), device.height());
        if (row == shown) {
            std::memcpy(out, to.constScanLine(y - 1), static_cast<std::size_t>(device.width()) * sizeof(QRgb));
            continue;
        }
        shown = row;
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(row));
        for (int x = 0; x < device.width(); ++x)
            out[x] = in[column[static_cast<std::size_t>(x)]];
    }
    return to;
}

bool TitlePicture::event(QEvent* event)
{
    const bool newScale = event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        || event->type() == QEvent::DevicePixelRatioChange
#endif
        || event->type() == QEvent::Show;
    if (newScale && pixmap().devicePixelRatio() != devicePixelRatioF())
        fitToBox();
    return QLabel::event(event);
}

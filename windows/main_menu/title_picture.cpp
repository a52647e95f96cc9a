#include "title_picture.h"

#include "forms/twips.h"
#include "windows/pictures.h"

#include <QEvent>
#include <QPixmap>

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
    QPixmap picture = QPixmap::fromImage(source_.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    picture.setDevicePixelRatio(ratio);
    setPixmap(picture);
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

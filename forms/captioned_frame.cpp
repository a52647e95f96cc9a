#include "captioned_frame.h"

#include <QChildEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <cmath>

namespace {

// The caption's own room: its text's bounding box on one line, as the painter lays it out.
QSize captionSize(const QFontMetrics& metrics, const QString& title)
{
    const QRect text = metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    return QSize(text.width(), std::max(text.height(), metrics.height()));
}

// The style's group-box frame drawn once, at this size, on a transparent picture at the widget's
// pixel ratio, as it is drawn on screen.
QImage drawnFrame(const QStyleOptionFrame& frame, QSize size, const QWidget* widget)
{
    QStyleOptionFrame probe = frame;
    probe.rect = QRect(QPoint(0, 0), size);
    const qreal ratio = widget->devicePixelRatioF();
    QImage picture((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        widget->style()->drawPrimitive(QStyle::PE_FrameGroupBox, &probe, &painter, widget);
    }
    return picture;
}

// How far below its rectangle's top the style draws a group-box frame's top line: Breeze draws it
// at the top, Fusion a caption's height lower.
qreal styleFrameTop(const QStyleOptionFrame& frame, const QWidget* widget)
{
    const QImage picture = drawnFrame(frame, QSize(48, frame.rect.height()), widget);
    const int middle = picture.width() / 2;
    for (int y = 0; y < picture.height(); ++y)
        if (qAlpha(picture.pixel(middle, y)) > 0)
            return y / picture.devicePixelRatio();
    return 0;
}

// How deep the style draws a group-box frame's side lines, in the widget's pixels: the columns of
// its right side that differ from its inside (which a style may fill).
int styleLineDepth(const QStyleOptionFrame& frame, const QWidget* widget)
{
    const QImage picture = drawnFrame(frame, QSize(48, 48), widget);
    const int middle = picture.height() / 2;
    const QRgb inside = picture.pixel(picture.width() / 2, middle);
    int inner = picture.width();
    for (int x = picture.width() - 1; x > picture.width() / 2 && picture.pixel(x, middle) != inside; --x)
        inner = x;
    return int(std::ceil((picture.width() - inner) / picture.devicePixelRatio()));
}

} // namespace

QRect CaptionedFrame::captionRect() const
{
    return QRect(QPoint(6, 0), captionSize(fontMetrics(), title()) + QSize(4, 0));
}

void CaptionedFrame::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionGroupBox box;
    initStyleOption(&box);

    // The style's group-box frame, as its own group box draws it, with the top line half a caption
    // down, through the caption: the style's whole group box would put the line below it.
    const QRect caption = captionRect();
    QStyleOptionFrame frame = frameOption();
    frame.rect.setTop(qRound(caption.height() / 2 - styleFrameTop(frame, this)));
    painter.drawPrimitive(QStyle::PE_FrameGroupBox, frame);

    // The caption covers the line behind it, in the style's caption colour where it has one.
    painter.fillRect(caption, palette().window());
    if (box.textColor.isValid())
        painter.setPen(box.textColor);
    painter.drawItemText(caption, Qt::AlignCenter, palette(), isEnabled(), title(),
        box.textColor.isValid() ? QPalette::NoRole : QPalette::WindowText);
}

bool CaptionedFrame::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    if (event->type() == QEvent::StyleChange)
        lineDepth_ = -1;
    if (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange) {
        for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            keepLineClear(control);
    }
    return QGroupBox::event(event);
}

bool CaptionedFrame::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->isWidgetType()
        && watched->parent() == this)
        keepLineClear(static_cast<QWidget*>(watched));
    return QGroupBox::eventFilter(watched, event);
}

QStyleOptionFrame CaptionedFrame::frameOption() const
{
    QStyleOptionGroupBox box;
    initStyleOption(&box);
    QStyleOptionFrame frame;
    frame.QStyleOption::operator=(box);
    frame.features = box.features;
    frame.lineWidth = box.lineWidth;
    frame.midLineWidth = box.midLineWidth;
    frame.rect = rect();
    return frame;
}

void CaptionedFrame::keepLineClear(QWidget* control)
{
    // The line's depth is the style's at the widget's pixel ratio: found again once either changes.
    if (lineDepth_ < 0 || lineDepthRatio_ != devicePixelRatioF()) {
        lineDepth_ = styleLineDepth(frameOption(), this);
        lineDepthRatio_ = devicePixelRatioF();
    }
    const int depth = lineDepth_;
    const QRect inside = rect().adjusted(depth, 0, -depth, -depth);
    const QRect place = control->geometry();
    if (inside.contains(place)) {
        if (!control->mask().isEmpty())
            control->clearMask();
        return;
    }
    control->setMask(QRegion(inside.intersected(place).translated(-place.topLeft())));
}

#include "captioned_frame.h"

#include <QFrame>
#include <QStyleOptionFrame>
#include <QStylePainter>

QRect CaptionedFrame::captionRect() const
{
    const QFontMetrics metrics(font());
    return QRect(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
}

void CaptionedFrame::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(0, QFontMetrics(font()).height() / 2, 0, 0);
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    frame.frameShape = QFrame::StyledPanel;
    // The style's own group-box frame would be moved down by a title's height again.
    painter.drawPrimitive(QStyle::PE_Frame, frame);

    const QRect caption = captionRect();
    painter.fillRect(caption, palette().window());
    painter.drawItemText(caption, Qt::AlignCenter, palette(), isEnabled(), title(), QPalette::WindowText);
}

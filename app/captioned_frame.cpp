#include "captioned_frame.h"

#include <QFrame>
#include <QStyleOptionFrame>
#include <QStylePainter>

void CaptionedFrame::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QFontMetrics metrics(font());
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(0, metrics.height() / 2, 0, 0);
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    frame.frameShape = QFrame::StyledPanel;
    // The style's own group-box frame would be moved down by a title's height again.
    painter.drawPrimitive(QStyle::PE_Frame, frame);

    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().window());
    painter.drawItemText(caption, Qt::AlignCenter, palette(), isEnabled(), title(), QPalette::WindowText);
}

#include "swatch.h"

#include <QApplication>
#include <QPainter>

Swatch::Swatch(QWidget* parent)
    : QWidget(parent)
    , fill_(QApplication::palette("QMenu").color(QPalette::Active, QPalette::WindowText))
{
}

void Swatch::setFillColour(ColourValue value)
{
    fill_ = QColor(redOf(value), greenOf(value), blueOf(value));
    update();
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(fill_);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(box.width(), box.height()) / 6;
    painter.drawRoundedRect(box, radius, radius);
}

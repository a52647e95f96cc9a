#include "swatch.h"

#include <QApplication>
#include <QPainter>

Swatch::Swatch(QWidget* parent)
    : QWidget(parent)
    , fill_(QApplication::palette("QMenu").color(QPalette::Active, QPalette::WindowText))
{
    describeFill();
}

void Swatch::setFillColour(ColourValue value)
{
    fill_ = QColor(redOf(value), greenOf(value), blueOf(value));
    describeFill();
    update();
}

// Setting the description sends the description-changed event that screen readers listen for.
void Swatch::describeFill()
{
    setAccessibleDescription(
        QStringLiteral("red %1, green %2, blue %3").arg(fill_.red()).arg(fill_.green()).arg(fill_.blue()));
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

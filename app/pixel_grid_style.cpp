#include "pixel_grid_style.h"

#include <QPainter>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace {

bool isWhole(qreal value) { return std::abs(value - std::round(value)) < 1e-6; }

} // namespace

PixelGridStyle::PixelGridStyle(const QString& baseStyle)
    : QProxyStyle(baseStyle)
{
}

void PixelGridStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QTransform toDevice = painter ? painter->deviceTransform() : QTransform();
    const QRectF onDevice = toDevice.mapRect(QRectF(option->rect));
    const bool betweenPixels = !isWhole(onDevice.left()) || !isWhole(onDevice.top()) || !isWhole(onDevice.right())
        || !isWhole(onDevice.bottom());
    // One logical pixel's width of line, in whole device pixels.
    const int thickness = std::max(1, int(std::floor(toDevice.m11() + 1e-6)));
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_Frame || !frame || (!betweenPixels && thickness == 1) || toDevice.type() > QTransform::TxScale) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The device pixels of the frame as Qt counts a control's pixels when it clips the control's
    // painting: each edge rounded to the nearest pixel boundary. Drawn with a painter that counts
    // in device pixels.
    QStyleOptionFrame inPixels = *frame;
    inPixels.rect = QRect(QPoint(qRound(onDevice.left()), qRound(onDevice.top())),
        QPoint(qRound(onDevice.right()) - 1, qRound(onDevice.bottom()) - 1));
    painter->save();
    painter->setWorldTransform(toDevice.inverted() * painter->worldTransform());
    const QRect outermost = inPixels.rect;
    for (int ring = 0; ring < thickness; ++ring) {
        inPixels.rect = outermost.adjusted(ring, ring, -ring, -ring);
        QProxyStyle::drawPrimitive(element, &inPixels, painter, widget);
    }
    painter->restore();
}

#include "pixel_grid_style.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QStyleOptionMenuItem>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

bool isWhole(qreal value) { return std::abs(value - std::round(value)) < 1e-6; }

} // namespace

PixelGridStyle::PixelGridStyle(const QString& baseStyle)
    : QProxyStyle(baseStyle)
    // Qt's Windows styles draw frames through the system's theme, which maps the rectangle to the
    // screen's pixels itself: given one already in device pixels, it scales and moves it again.
    , themeDrawsFrames_(baseStyle.compare(QStringLiteral("windowsvista"), Qt::CaseInsensitive) == 0
          || baseStyle.compare(QStringLiteral("windows11"), Qt::CaseInsensitive) == 0)
{
}

void PixelGridStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QTransform toDevice = painter ? painter->deviceTransform() : QTransform();
    const QRectF onDevice = toDevice.mapRect(QRectF(option->rect));
    // A style draws a frame's line with a pen one logical pixel wide, which at a fractional scale
    // covers the device pixel inside the edge, not the edge's own: the control's contents (a text
    // box's viewport, rounded to its own pixels) can then paint over it. So at any scale but 1, and
    // wherever an edge falls between device pixels, the line is drawn here.
    const bool betweenPixels = !isWhole(onDevice.left()) || !isWhole(onDevice.top()) || !isWhole(onDevice.right())
        || !isWhole(onDevice.bottom()) || !isWhole(toDevice.m11()) || !isWhole(toDevice.m22());
    // One logical pixel's width of line, in whole device pixels.
    const int thickness = std::max(1, int(std::floor(toDevice.m11() + 1e-6)));
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const bool framed = element == PE_Frame || element == PE_FrameGroupBox;
    if (!framed || !frame || themeDrawsFrames_ || (!betweenPixels && thickness == 1)
        || toDevice.type() > QTransform::TxScale) {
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

void PixelGridStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // The menu bar has the keyboard focus only while the keyboard is in it.
    const bool keyboardInMenuBar = element == CE_MenuBarItem && widget && widget->hasFocus()
        && (option->state & State_Selected) && !(option->state & State_Sunken);
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); item && keyboardInMenuBar) {
        QStyleOptionMenuItem active = *item;
        active.state |= State_Sunken;
        QProxyStyle::drawControl(element, &active, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int PixelGridStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_MenuBar_AltKeyNavigation)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

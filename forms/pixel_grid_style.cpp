#include "pixel_grid_style.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QStyleOptionMenuItem>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

bool isWhole(qreal value) { return std::abs(value - std::round(value)) < 1e-6; }

// The device pixels Qt clips a control's painting to: each edge rounded to the nearest pixel
// boundary.
QRect edgesRounded(const QRectF& onDevice)
{
    return QRect(QPoint(qRound(onDevice.left()), qRound(onDevice.top())),
        QPoint(qRound(onDevice.right()) - 1, qRound(onDevice.bottom()) - 1));
}

} // namespace

ThemeSpan themeSpan(int start, int length, qreal scale)
{
    // Qt hands the theme its box as QRectF::toRect() rounds it, which rounds the start and the
    // length, not the end. A shift below half a device pixel keeps the start and moves the length's
    // rounding by up to a quarter of a pixel; the logical lengths around length / scale are tried.
    ThemeSpan best{0, 0};
    int covered = -1;
    const int around = int(std::floor(length / scale));
    for (int logical = around - 1; logical <= around + 2; ++logical)
        for (const qreal shift : {0.0, -0.15, 0.15, -0.3, 0.3, -0.45, 0.45}) {
            const QRect r = QRectF(start + shift, 0, logical * scale, 1).toRect();
            if (r.left() == start && r.width() <= length && r.width() > covered) {
                covered = r.width();
                best = {shift, logical};
            }
        }
    return best;
}

PixelGridStyle::PixelGridStyle(const QString& baseStyle)
    : QProxyStyle(baseStyle)
    // Qt's Windows styles draw outlines through the system's theme, which maps the rectangle to the
    // screen's pixels itself: given one already in device pixels, it scales and moves it again.
    , themeDrawsOutlines_(baseStyle.compare(QStringLiteral("windowsvista"), Qt::CaseInsensitive) == 0
          || baseStyle.compare(QStringLiteral("windows11"), Qt::CaseInsensitive) == 0)
{
}

void PixelGridStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QTransform toDevice = painter ? painter->deviceTransform() : QTransform();
    const QRectF onDevice = toDevice.mapRect(QRectF(option->rect));
    // A style draws an outline's line with a pen one logical pixel wide, which at a fractional scale
    // covers the device pixel inside the edge, not the edge's own: the control's contents (a text
    // box's viewport, rounded to its own pixels) can then paint over it. So at any scale but 1, and
    // wherever an edge falls between device pixels, the line is drawn here.
    const bool betweenPixels = !isWhole(onDevice.left()) || !isWhole(onDevice.top()) || !isWhole(onDevice.right())
        || !isWhole(onDevice.bottom()) || !isWhole(toDevice.m11()) || !isWhole(toDevice.m22());
    // One logical pixel's width of line, in whole device pixels.
    const int thickness = std::max(1, int(std::floor(toDevice.m11() + 1e-6)));
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (themeDrawsOutlines_ && frame && (element == PE_Frame || element == PE_FrameLineEdit) && widget
        && option->rect == widget->rect() && toDevice.type() <= QTransform::TxScale) {
        drawThemeOutline(element, *frame, painter, widget);
        return;
    }
    const bool framed = element == PE_Frame || element == PE_FrameGroupBox;
    if (!framed || !frame || themeDrawsOutlines_ || (!betweenPixels && thickness == 1)
        || toDevice.type() > QTransform::TxScale) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The device pixels of the outline as Qt counts a control's pixels when it clips the control's
    // painting: each edge rounded to the nearest pixel boundary. Drawn with a painter that counts
    // in device pixels.
    QStyleOptionFrame inPixels = *frame;
    inPixels.rect = edgesRounded(onDevice);
    painter->save();
    painter->setWorldTransform(toDevice.inverted() * painter->worldTransform());
    const QRect outermost = inPixels.rect;
    for (int ring = 0; ring < thickness; ++ring) {
        inPixels.rect = outermost.adjusted(ring, ring, -ring, -ring);
        QProxyStyle::drawPrimitive(element, &inPixels, painter, widget);
    }
    painter->restore();
}

void PixelGridStyle::drawThemeOutline(
    PrimitiveElement element, const QStyleOptionFrame& frame, QPainter* painter, const QWidget* widget) const
{
    // The theme is handed the outline's box as Qt rounds its size, the control is clipped to its
    // edges rounded: at a fractional scale the two can differ by a device pixel, and the theme's
    // line on the far side then lies outside the clip (at 125 %, a text box whose top falls on
    // half a device pixel loses its bottom line). The box is moved by a fraction of a pixel and
    // sized so that the two agree.
    const QTransform toDevice = painter->deviceTransform();
    const QRectF onDevice = toDevice.mapRect(QRectF(frame.rect));
    const QRect clip = edgesRounded(onDevice);
    if (onDevice.toRect() == clip) {
        QProxyStyle::drawPrimitive(element, &frame, painter, widget);
        return;
    }
    const ThemeSpan across = themeSpan(clip.left(), clip.width(), toDevice.m11());
    const ThemeSpan down = themeSpan(clip.top(), clip.height(), toDevice.m22());
    QStyleOptionFrame fitted = frame;
    fitted.rect.setSize({across.logical, down.logical});
    painter->save();
    painter->translate((clip.left() + across.shift - onDevice.left()) / toDevice.m11(),
        (clip.top() + down.shift - onDevice.top()) / toDevice.m22());
    QProxyStyle::drawPrimitive(element, &fitted, painter, widget);
    painter->restore();
}

void PixelGridStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    // The theme draws a scroll bar as its parts, each rounded to device pixels on its own: at a
    // fractional scale the parts can end a pixel short of the control's far edge or bottom, a
    // pixel nothing paints (black under Wine). It is given the window's colour first.
    const QTransform toDevice = painter ? painter->deviceTransform() : QTransform();
    if (themeDrawsOutlines_ && control == CC_ScrollBar && toDevice.type() <= QTransform::TxScale
        && (!isWhole(toDevice.m11()) || !isWhole(toDevice.m22()))) {
        painter->save();
        painter->setWorldTransform(toDevice.inverted() * painter->worldTransform());
        painter->fillRect(edgesRounded(toDevice.mapRect(QRectF(option->rect))), option->palette.window());
        painter->restore();
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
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

#pragma once

#include <QProxyStyle>

class QStyleOptionFrame;

// Where to hand the system's theme a box along one axis, so that Qt's rounding of it to device
// pixels covers exactly LENGTH device pixels from START at this scale: a shift of under half a
// device pixel, and a length in logical pixels. Where no logical length rounds to exactly that many
// (at 175 %, some lengths), the longest that stays inside.
struct ThemeSpan {
    qreal shift;
    int logical;
};
ThemeSpan themeSpan(int start, int length, qreal scale);

// The desktop's own style, with two changes: the lines of an outline (Qt's frame primitives) or a
// captioned frame land on whole device pixels, and the menu bar takes the keyboard on every style.
//
// At a fractional scale (125 %, 150 %) a control placed at a whole logical pixel starts between
// two device pixels: at 1.25, the help box's left edge, 19 logical pixels in, lies at 23.75. The
// style draws the outline's one-pixel line at that edge, which the rasteriser puts on device pixel
// 23, while the control's clip begins at pixel 24; on the far sides the box's own contents may
// cover it. Even where every edge lands on a device pixel, at 1.25 Form1's settings box, the
// style's one-logical-pixel pen covers the device pixel inside the right and bottom edges, where
// the box's viewport, rounded to its own pixels, paints over it. The line is cut away, on one
// side or another, depending on where each box falls. At every scale but 1 this style draws an
// outline in device pixels, on the outermost pixels of the control as Qt scales it, so every side
// stays. Qt's Windows styles are left to draw their outlines themselves: the system's theme draws
// them in the screen's own pixels. Only where Qt's rounding of a text box for the theme and its
// rounding of the box's clip disagree is the box handed over a fraction of a pixel moved, so that
// no side falls outside; and a scroll bar's pixels that none of its parts covers get the window's
// colour. Seen with Qt 6.4.2 and 6.8.2, in Fusion and Breeze and under Wine; with a newer
// Qt, tst_outlines_* (and the Windows rows of tst_exe_under_wine) run on the unwrapped style tell
// whether it is still needed.
//
// The style's lines are one device pixel wide at every scale. At 200 % the outline is drawn as wide
// as one logical pixel, two device pixels, as everything else is: a compositor that shows a 200 %
// picture at 125 % or 150 % (Qt 6.4 on Wayland draws fractional scales at the next whole one)
// samples every other device pixel away, and a hairline with them.
//
// Alt alone puts the keyboard into the menu bar in every style (Breeze leaves that to KDE's own
// menu handling, which the assistant does not have), and the menu title that has the keyboard is
// drawn as active, as an open one is: Fusion shows nothing until a menu opens.
class PixelGridStyle : public QProxyStyle {
public:
    // Wraps the style of this name, the one the application runs with.
    explicit PixelGridStyle(const QString& baseStyle);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;

private:
    void drawThemeOutline(
        PrimitiveElement element, const QStyleOptionFrame& frame, QPainter* painter, const QWidget* widget) const;

    bool themeDrawsOutlines_;
};

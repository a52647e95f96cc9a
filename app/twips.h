#pragma once

#include <QRect>
#include <QSize>

// Every position and size in the window layouts is written in twips, as the layout tables give it:
// 1440 twips make an inch, so 15 twips make one logical pixel at 96 dots per inch. This is the one
// place that converts; Qt scales logical pixels for high-density screens by itself.
//
// The layouts were drawn for DejaVu Sans at 9 points, a line 14 pixels high at 96 dots per inch.
// A desktop font with a taller line makes every layout grow by the ratio of the two line heights,
// as dialog units do, so that every caption keeps the room it was drawn with; a shorter one never
// shrinks them. The drawn-for face is measured as the application's font is rendered, so the stock
// face keeps the layouts' own sizes on every platform. A screen of more than 96 logical dots per
// inch (Qt's own scaling turned off, a larger text size asked for) makes them grow as its text does.
namespace twips {

constexpr int kPerPixel = 15;
constexpr double kDesignLineHeight = 14.0;

// The line height the layouts were drawn for, as the application's font would render that face;
// 14 pixels where the face is not installed.
double designLineHeight();

// How many logical pixels 15 twips make with the application's font on the primary screen: 1, or
// more for a taller font or a higher logical resolution.
double scale();

int toPixels(int twips);

// Left, top, width and height of a control in its container, in twips.
struct Rect {
    int left;
    int top;
    int width;
    int height;
};

QRect toPixels(Rect r);

QSize sizeToPixels(int width, int height);

} // namespace twips

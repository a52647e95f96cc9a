#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// Every position and size in the window layouts is written in twips, as the layout tables give it:
// 1440 twips make an inch, so 15 twips make one logical pixel at 96 dots per inch. This is the one
// place that converts; Qt scales logical pixels for high-density screens by itself.
//
// The layouts were drawn for a dialog font whose line is 14 pixels high at 96 dots per inch and
// whose average letter is 6 pixels wide: the two dialog base units. A desktop font with a taller
// line or a wider average letter makes every layout grow by the larger of the two ratios, as
// dialog units do, so that every caption and every fixed line of text keeps the room it was drawn
// with; a smaller font never shrinks them. The growth is the same across and down, so that square
// buttons stay square and the title picture keeps its proportions. DejaVu Sans at 9 points has the
// 14-pixel line but a wide letter (7.4 pixels), so it grows the layouts by the letter; the
// reference line is measured in that face as the application's font is rendered, so the stock
// face gives the same sizes on every platform. A screen of more than 96 logical dots per inch
// (Qt's own scaling turned off, a larger text size asked for) makes them grow as its text does.
namespace twips {

constexpr int kPerPixel = 15;
constexpr double kDesignLineHeight = 14.0;
// The average letter of the drawn-for font against its line: 6 pixels to 14.
constexpr double kDesignLetterPerLine = 6.0 / 14.0;

// The line height the layouts were drawn for, as the application's font would render that face;
// 14 pixels where the face is not installed.
double designLineHeight();

// The average width of the letters a-z and A-Z in this font, as dialog base units count it.
double averageLetterWidth(const QFont& font);

// How many logical pixels 15 twips make with the application's font on the primary screen: 1, or
// more for a taller or wider font or a higher logical resolution.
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

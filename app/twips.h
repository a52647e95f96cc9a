#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Every position and size in the window layouts is written in twips, as the layout tables give it:
// 1440 twips make an inch, so 15 twips make one logical pixel at 96 dots per inch. This is the one
// place that converts; Qt scales logical pixels for high-density screens by itself.
namespace twips {

constexpr int kPerPixel = 15;

constexpr int toPixels(int twips) { return (twips + kPerPixel / 2) / kPerPixel; }

// Left, top, width and height of a control in its container, in twips.
struct Rect {
    int left;
    int top;
    int width;
    int height;
};

constexpr QRect toPixels(Rect r)
{
    return QRect(toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height));
}

constexpr QSize sizeToPixels(int width, int height) { return QSize(toPixels(width), toPixels(height)); }

} // namespace twips

#include "window_table.h"

#include <QtGlobal>

#include <algorithm>
#include <initializer_list>

namespace layouts {

const QList<Window>& windows()
{
    static const QList<Window> table = {
#include "window_rows.inc"
    };
    return table;
}

const Window& window(const QString& name)
{
    for (const Window& w : windows())
        if (w.name == name)
            return w;
    qFatal("the assistant has no window %s", qPrintable(name));
}

const Control& Window::control(const QString& name) const
{
    for (const Control& c : controls)
        if (c.name == name)
            return c;
    qFatal("%s has no control %s", qPrintable(this->name), qPrintable(name));
}

namespace {

// Where the window's controls of these kinds lie, in the window's order; a captioned frame by its
// line, half a line below its top.
QList<QRect> placesOf(const Window& window, std::initializer_list<Kind> kinds)
{
    QList<QRect> found;
    for (const Control& c : window.controls)
        if (std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end())
            found << (c.kind == Kind::Frame ? c.place.adjusted(0, kHalfLine, 0, 0) : c.place);
    return found;
}

} // namespace

QList<QRect> Window::buttons() const { return placesOf(*this, {Kind::Button}); }

QList<QRect> Window::lines() const { return placesOf(*this, {Kind::Swatch, Kind::TextBox, Kind::Frame}); }

QList<QRect> Window::captionedFrames() const { return placesOf(*this, {Kind::Frame}); }

QList<QRect> Window::textBoxes() const { return placesOf(*this, {Kind::TextBox}); }

} // namespace layouts

#include "window_table.h"

#include <QtGlobal>

namespace layouts {

const QList<Window>& windows()
{
    static const QList<Window> table = {
#include "window_rows.inc"
    };
    return table;
}

const Window& window(const QString& slot)
{
    for (const Window& w : windows())
        if (w.slot == slot)
            return w;
    qFatal("the assistant has no window %s", qPrintable(slot));
}

const Control& Window::control(const QString& name) const
{
    for (const Control& c : controls)
        if (c.name == name)
            return c;
    qFatal("%s has no control %s", qPrintable(slot), qPrintable(name));
}

QList<QRect> Window::buttons() const
{
    QList<QRect> found;
    for (const Control& c : controls)
        if (c.kind == Kind::Button)
            found << c.place;
    return found;
}

QList<QRect> Window::lines() const
{
    QList<QRect> found;
    for (const Control& c : controls) {
        if (c.kind == Kind::Swatch || c.kind == Kind::TextBox)
            found << c.place;
        else if (c.kind == Kind::Frame)
            found << c.place.adjusted(0, kHalfLine, 0, 0);
    }
    return found;
}

QList<QRect> Window::captionedFrames() const
{
    QList<QRect> found;
    for (const Control& c : controls)
        if (c.kind == Kind::Frame)
            found << c.place.adjusted(0, kHalfLine, 0, 0);
    return found;
}

QList<QRect> Window::textBoxes() const
{
    QList<QRect> found;
    for (const Control& c : controls)
        if (c.kind == Kind::TextBox)
            found << c.place;
    return found;
}

} // namespace layouts

#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The assistant's windows as its own code lays them out, made at build time from the real windows
// (make_window_table.cpp): what every end-to-end suite judges the program on the screen against.
// Places and sizes are in the layouts' own pixels, at the scale of 1 they were drawn for, in the
// client area below any menu bar.
namespace layouts {

enum class Kind { Button, Frame, TextBox, ReadOut, Bar, Label, Picture, Swatch };

struct Control {
    QString name;
    Kind kind;
    QRect place;
    QString caption;
};

struct Window {
    QString name; // as the code names the window: "mainmenu", "colorchooser", ...
    QString title;
    QSize client; // below any menu bar
    QStringList menus; // on its menu bar; none where it has no menu bar
    bool fixed; // the user cannot resize it
    bool inTaskBar;
    QList<Control> controls;

    // The control of this name; a test that names one the window lacks fails at once.
    const Control& control(const QString& name) const;
    QPoint middleOf(const QString& name) const { return control(name).place.center(); }
    // The buttons, whose captions must show whole.
    QList<QRect> buttons() const;
    // Where the window draws lines: round the swatch and the text boxes, and along each captioned
    // frame, whose line runs half a line below its top, through its caption.
    QList<QRect> lines() const;
    // The lines of the captioned frames alone, and the text boxes alone.
    QList<QRect> captionedFrames() const;
    QList<QRect> textBoxes() const;
};

const QList<Window>& windows();
const Window& window(const QString& name);

// The layouts' half line: how far below a captioned frame's top its line runs.
constexpr int kHalfLine = 7;

} // namespace layouts

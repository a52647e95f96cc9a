#pragma once

#include "twips.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <string_view>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

// The borders the assistant's windows come in, as Windows calls them. Every window has a
// title-bar close box.
enum class Border {
    FixedDialog, // not resizable, no minimise or maximise box
    FixedDialogWithMinimise, // not resizable, a minimise box, no maximise box
    Sizable, // resizable, minimise and maximise boxes
};

enum class TaskBar { Shown, NotShown };

// What the window kinds need of the whole application, once, before the first window: the
// desktop's style wrapped so that every outline and frame line falls on whole device pixels and the menu bar
// takes the keyboard (PixelGridStyle), and the windows' role for screen readers.
void setUpWindowKinds();

// Object name, title, icon, border and task-bar presence of one of the assistant's top-level
// windows, and its client area in twips. A QMainWindow gets a central widget of that size below
// its menu bar; any other window is its own client area. Returns the client area, in which the
// controls are placed.
QWidget* setUpWindow(QWidget* window, const char* name, const QString& title, Border border, TaskBar taskBar,
    int clientWidth, int clientHeight);

// A control of the given kind in a container, named as in its window's layout and placed in twips.
template <class Control> Control* addControl(QWidget* container, const char* name, twips::Rect where)
{
    auto* control = new Control(container);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(twips::toPixels(where));
    return control;
}

// The keyboard focus order of a window's focusable controls; the first has the focus when the
// window is first shown.
void setFocusOrder(std::initializer_list<QWidget*> order);

// Makes Enter press this button while it has the keyboard focus, as Space does: the rule of
// Windows' dialogs and of GTK and KDE alike. It never becomes the default button.
void pressOnEnter(QAbstractButton* button);

// A button with its caption, acted on by its click handler only: never the default (Enter) or
// cancel (Esc) button, but pressed by Enter or Space while it has the focus. No caption has an
// access key.
template <class Button = QPushButton>
Button* addButton(QWidget* container, const char* name, const char* caption, twips::Rect where)
{
    auto* button = addControl<Button>(container, name, where);
    button->setText(QString::fromLatin1(caption));
    button->setAutoDefault(false);
    button->setDefault(false);
    pressOnEnter(button);
    return button;
}

// A menu on a menu bar and an item in a menu, named as in the window's menu table. No item has a
// shortcut key.
QMenu* addMenu(QMenuBar* bar, const char* name, const char* caption);
QAction* addMenuItem(QMenu* menu, const char* name, const char* caption);

enum class Editing { ReadOnly, Editable };

// A multi-line text box without scroll bars that wraps at its width. Read-only, it still lets the
// user move the caret, select and copy. Its text is written with "\r\n" line ends, which the box
// keeps as line breaks; Tab moves the focus on, as in every other control.
QPlainTextEdit* addMultiLineTextBox(
    QWidget* container, const char* name, twips::Rect where, std::string_view text, Editing editing);

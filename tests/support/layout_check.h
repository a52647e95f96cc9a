#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

// One row of a window's layout table as the user sees it: the control's name, its place in its
// container in pixels, its caption or text, and its place in the keyboard order (kNoFocus for
// controls that take no focus).
struct ControlRow {
    static constexpr int kNoFocus = -1;
    const char* name;
    QRect geometry;
    QString caption;
    int tabOrder;
};

// Checks every row against the window: geometry, caption and accessible name of each control,
// that controls without a tab place take no focus, and, by real Tab presses on the shown window,
// that the focus starts on the first control and walks the others in ascending tab order and
// back round.
void checkLayout(QWidget* window, const std::vector<ControlRow>& rows);

// Whether a shown window is kept out of the task bar: a tool window (what Linux task bars leave
// out), or a window owned by another (what Windows leaves out, with the ordinary title bar).
bool keptOutOfTaskBar(const QWidget* window);

// The accessible name a screen reader gives the control.
QString accessibleName(QWidget* control);

#pragma once

class QWidget;

// Keeps a top-level window out of the desktop's task bar. Qt marks tool windows as utility
// windows, which most task bars leave out, but sets no state that says so; on X11 the window also
// asks for _NET_WM_STATE_SKIP_TASKBAR each time it is mapped. Elsewhere this does nothing.
void keepOutOfTaskBar(QWidget* window);

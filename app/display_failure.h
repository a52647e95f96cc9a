#pragma once

#include "app/window_system.h"

// Qt ends the process with an abort when none of the platforms it tries can show a window, which
// looks like a crash and tells the user nothing they can act on. While a watch lives, around the
// making of the application object, such an end becomes one line on standard error that says why
// and what to set, and status 1. Why is looked for only then: a start that finds its window
// system takes no look of its own. Qt's messages meanwhile are held back and passed on, as they
// came, when the watch ends; a start that fails prints the one line alone.
class DisplayFailureWatch {
public:
    // The platforms the application object is given, as Qt will try them.
    explicit DisplayFailureWatch(windowSystem::Choice choice);
    ~DisplayFailureWatch();
    DisplayFailureWatch(const DisplayFailureWatch&) = delete;
    DisplayFailureWatch& operator=(const DisplayFailureWatch&) = delete;
};

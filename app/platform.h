#pragma once

#include <optional>
#include <string>
#include <vector>

// The window system the assistant's windows go to, looked at before the application object is
// made: Qt ends the process with an abort when none of the platforms it tries can connect, which
// looks like a crash and tells the user nothing they can act on.
namespace platform {

struct Choice {
    // The platforms Qt tries, in order ("wayland", "xcb", "offscreen", ...).
    std::vector<std::string> names;
    // The X display a -display argument names; empty for DISPLAY.
    std::string xDisplay;
};

// What Qt itself picks from the environment and a -platform or -display argument: a -platform
// argument over QT_QPA_PLATFORM, over Wayland where a Wayland session is announced (X11 after it),
// over X11.
Choice qtChoice(int argc, char* argv[]);

// Why none of the chosen platforms can show a window, as one line that says what to set; nothing
// when one can. Only X11 and Wayland are tried out; any other platform Qt is left to judge.
std::optional<std::string> whyNoDisplay(const Choice& choice);

} // namespace platform

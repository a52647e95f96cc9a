#pragma once

#include <optional>
#include <string>
#include <vector>

// The window system the assistant's windows go to: which of Qt's platforms (its plugins for a
// window system: "xcb", "wayland", "windows", "offscreen") Qt will try, where the windows go on a
// Wayland desktop, and why none can show them when the application object cannot be made.
namespace windowSystem {

struct Choice {
    // The platforms Qt tries, in order ("wayland", "xcb", "offscreen", ...).
    std::vector<std::string> names;
    // The X display a -display argument names; empty for DISPLAY.
    std::string xDisplay;
};

// What Qt itself picks from the environment and a -platform or -display argument: a -platform
// argument over QT_QPA_PLATFORM, over Wayland where a Wayland session is announced (X11 after it),
// over X11. On Windows, Qt's one platform there.
Choice qtChoice(int argc, char* argv[]);

// Whether the user chose the platform: a -platform argument (as "-platform name", "--platform
// name" or "-platform=name") or QT_QPA_PLATFORM.
bool chosenByUser(int argc, char* argv[]);

// Linux: whether the Wayland compositor draws the windows' title bars itself (it offers
// zxdg_decoration_manager_v1, as KWin and the wlroots compositors do); false where it does not, as
// GNOME's Mutter; nothing where no compositor answers. Windows has no such question.
std::optional<bool> compositorDrawsTitleBars();

// The arguments for the application object, with what this system needs of Qt's platform.
// On Windows, Qt finds fonts through GDI, as Qt did before 6.8, not through DirectWrite, which
// Qt 6.8 takes by default and which under Wine makes Tahoma's line 15 % taller, and every window
// with it. On Linux, where Qt would open the windows on a Wayland
// compositor that draws no title bars, Qt 6.4 draws a generic bar of its own, unlike any other
// program of the desktop: it cuts long titles short and offers a maximise box that the fixed
// windows do not have. There, where an X server of the desktop (XWayland) is at hand, the windows
// go to it, and the desktop frames them as its own. A user's own choice of platform always stands.
// The same holds on Qt 6.8, whose own bar is drawn in GNOME's style, so that GNOME decorates the
// windows alike on Debian 12 and 13. Seen with Qt 6.4.2 and 6.8.2: a newer Qt's own bar is judged
// by tst_desktops' gnomeUsersChoiceOfWaylandStands screenshot, and the font engine under Wine by
// tst_exe_under_wine's window sizes.
std::vector<char*> applicationArguments(int argc, char* argv[]);

// Why none of the chosen platforms can show a window, as one line that says what to set; nothing
// when one can. Only X11 and Wayland are tried out; any other platform Qt is left to judge. Asked
// only once Qt has found none (app/display_failure.h).
std::optional<std::string> whyNoDisplay(const Choice& choice);

} // namespace windowSystem

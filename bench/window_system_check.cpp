// Times the look at the window system that the assistant takes before its application object
// exists (which platform Qt would pick, and on Wayland whether the compositor draws title bars),
// once, as a start takes it, against a bare connection to the same display and back, the least
// such a look can cost. On X11 a start takes no look: whether the display answers is asked only
// when Qt finds none. Prints both in microseconds, what the compositor offered and whether a
// window could be shown; scripts/benchmark.sh runs it again and again and takes the medians.
#include "app/window_system.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

template <class Work> double microseconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void bareConnection(bool wayland)
{
    if (wayland) {
        if (wl_display* display = wl_display_connect(nullptr)) {
            wl_display_roundtrip(display);
            wl_display_disconnect(display);
        }
        return;
    }
    xcb_disconnect(xcb_connect(nullptr, nullptr));
}

} // namespace

int main(int, char* argv[])
{
    char* arguments[] = {argv[0], nullptr};
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
    // A desktop always has other clients: without one, an X server resets itself each time its
    // last client leaves, and the next connection waits for that.
    xcb_connection_t* another = std::getenv("DISPLAY") ? xcb_connect(nullptr, nullptr) : nullptr;
    const double bare = microseconds([&] { bareConnection(wayland); });
    std::size_t words = 0;
    const double look = microseconds([&] { words = windowSystem::applicationArguments(1, arguments).size(); });
    const bool reachable = !windowSystem::whyNoDisplay(windowSystem::qtChoice(1, arguments));
    const char* offered = "x11";
    if (wayland)
        offered = windowSystem::compositorDrawsTitleBars().value_or(false) ? "wayland-with-title-bars"
                                                                           : "wayland-without-title-bars";
    std::printf("%.1f %.1f %s %s %s\n", look, bare, offered, reachable ? "reachable" : "unreachable",
        words > 2 ? "to-x11" : "as-qt-chooses");
    if (another)
        xcb_disconnect(another);
    return 0;
}

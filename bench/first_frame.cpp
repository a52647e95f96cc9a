// Starts a program and measures, from outside, the time until its window with the given title is
// mapped and drawn (its pixels no longer one flat colour), and the program's peak memory a moment
// later. Needs an X server without a window manager, so that the program's window is a child of
// the root window. Prints "<milliseconds> <peak resident kilobytes>".
//
// Usage: first_frame TITLE PROGRAM [ARGUMENTS...]
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : 0;
    std::free(reply);
    return result;
}

std::string titleOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName, xcb_atom_t utf8)
{
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, netWmName, utf8, 0, 256), nullptr);
    std::string title;
    if (reply) {
        title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return title;
}

bool isDrawn(xcb_connection_t* c, xcb_window_t window)
{
    auto* reply
        = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, 418, 200, ~0u), nullptr);
    if (!reply)
        return false;
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
    const int count = xcb_get_image_data_length(reply) / 4;
    bool varied = false;
    for (int i = 1; i < count && !varied; ++i)
        varied = (data[i] & 0xFFFFFF) != (data[0] & 0xFFFFFF);
    std::free(reply);
    return varied;
}

long peakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_frame TITLE PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const std::string wanted = argv[1];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "first_frame: no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    xcb_flush(c);

    const auto started = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror("first_frame: posix_spawn");
        return 1;
    }

    xcb_window_t window = 0;
    const auto deadline = started + std::chrono::seconds(20);
    while (!window && Clock::now() < deadline) {
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, 10);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (titleOf(c, map->window, netWmName, utf8) == wanted)
                    window = map->window;
            }
            std::free(event);
        }
    }
    while (window && !isDrawn(c, window) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    const auto drawn = Clock::now();

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long peak = peakKilobytes(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    if (!window) {
        std::fprintf(stderr, "first_frame: no window titled \"%s\" appeared\n", wanted.c_str());
        return 1;
    }
    std::printf("%.2f %ld\n", std::chrono::duration<double, std::milli>(drawn - started).count(), peak);
    return 0;
}

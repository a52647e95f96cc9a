// Starts a program and measures, from outside, the time until its window with the given title is
// mapped and drawn (its pixels no longer one flat colour), and the program's peak memory a moment
// later. Needs an X server without a window manager, so that the program's windows are children of
// the root window. Prints "<milliseconds> <peak resident kilobytes>".
//
// With --click, it waits for that window to be drawn, clicks at X, Y in it (a negative Y counts up
// from its bottom edge) through the XTEST extension, as a real pointer would, and measures from the
// click to the drawing of the window titled THEN.
//
// Usage: first_paint [--click X Y THEN] TITLE PROGRAM [ARGUMENTS...]
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

xcb_rectangle_t geometryOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_rectangle_t place{0, 0, 0, 0};
    if (auto* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)) {
        place = {reply->x, reply->y, reply->width, reply->height};
        std::free(reply);
    }
    return place;
}

bool isDrawn(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_rectangle_t place = geometryOf(c, window);
    auto* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, place.width, place.height, ~0u), nullptr);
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

// Waits until a window with this title is mapped and then drawn; 0 if none was by the deadline.
xcb_window_t waitForDrawnWindow(
    xcb_connection_t* c, const std::string& wanted, xcb_atom_t netWmName, xcb_atom_t utf8, Clock::time_point deadline)
{
    xcb_window_t window = 0;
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
    return Clock::now() < deadline ? window : 0;
}

void click(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, int x, int y)
{
    const xcb_rectangle_t place = geometryOf(c, window);
    const auto rootX = static_cast<int16_t>(place.x + x);
    const auto rootY = static_cast<int16_t>(place.y + (y < 0 ? place.height + y : y));
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, rootX, rootY, 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip: sent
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

volatile pid_t started_program = 0;
char programStat[32] = {}; // its /proc file, written before the program is started
// What the run waits for, for the message should it never come.
const char* volatile waitingFor = "the X server";

void say(const char* text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); }

// A reply the X server never sends (a client of it hung holding a grab), or a program that does
// not end, would leave the benchmark waiting for ever: past the bound the run ends as a failure,
// says what it waited for and the program's state as the kernel gives it (R running, S sleeping,
// D in the kernel, T stopped, Z ended), and takes the program with it.
void giveUp(int)
{
    say("first_paint: no end within 60 s, waiting for ");
    say(waitingFor);
    if (started_program > 0) {
        char stat[256] = {};
        const int fd = open(programStat, O_RDONLY);
        if (fd >= 0 && read(fd, stat, sizeof stat - 1) > 0)
            if (const char* end = std::strrchr(stat, ')'); end && end[1] == ' ' && end[2] != '\0') {
                const char state[] = {' ', '(', 'p', 'r', 'o', 'g', 'r', 'a', 'm', ' ', end[2], ')', '\0'};
                say(state);
            }
        kill(started_program, SIGKILL);
    }
    say("\n");
    _exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    int first = 1;
    int clickX = 0, clickY = 0;
    std::string then;
    if (argc > 4 && std::strcmp(argv[1], "--click") == 0) {
        clickX = std::atoi(argv[2]);
        clickY = std::atoi(argv[3]);
        then = argv[4];
        first = 5;
    }
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: first_paint [--click X Y THEN] TITLE PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const std::string wanted = argv[first];
    std::signal(SIGALRM, giveUp);
    alarm(60);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "first_paint: no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    xcb_flush(c);

    auto started = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[first + 1], nullptr, nullptr, argv + first + 1, environ) != 0) {
        std::perror("first_paint: posix_spawn");
        return 1;
    }
    std::snprintf(programStat, sizeof programStat, "/proc/%d/stat", int(pid));
    started_program = pid;
    const auto deadline = started + std::chrono::seconds(30);
    waitingFor = "the window to be drawn";
    xcb_window_t window = waitForDrawnWindow(c, wanted, netWmName, utf8, deadline);
    if (window && !then.empty()) {
        // Let the first window settle, so that the click lands on a program that waits for input.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        started = Clock::now();
        click(c, root, window, clickX, clickY);
        window = waitForDrawnWindow(c, then, netWmName, utf8, deadline);
    }
    const auto drawn = Clock::now();

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long peak = peakKilobytes(pid);
    kill(pid, SIGTERM);
    waitingFor = "the program to end after SIGTERM";
    waitpid(pid, nullptr, 0);
    waitingFor = "the X server";
    xcb_disconnect(c);
    if (!window) {
        std::fprintf(
            stderr, "first_paint: no window titled \"%s\" was drawn\n", (then.empty() ? wanted : then).c_str());
        return 1;
    }
    std::printf("%.2f %ld\n", std::chrono::duration<double, std::milli>(drawn - started).count(), peak);
    return 0;
}

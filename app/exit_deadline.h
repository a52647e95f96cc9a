#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the process with the given status if it is still alive when the time is up, unless the
// deadline has been destroyed first.
//
// The application object is destroyed under one. Qt 6.4's Wayland client can deadlock while it
// closes its connection: when its event thread is woken to read just before it is told to stop,
// it stops without giving its turn to read back, and the thread that reads frame callbacks then
// waits for that turn forever, with the main thread waiting for it. Every window is gone by then
// and the assistant keeps nothing to save, so ending at once loses nothing; left alone, the
// process would stay behind with no window and never end. Seen with Qt 6.4.2 (Debian 12); to try
// a newer Qt without it, run tst_wayland and tst_desktops_kwin, whose every run ends the assistant
// on Wayland, a few dozen times.
class ExitDeadline {
public:
    ExitDeadline(int status, std::chrono::milliseconds limit);
    ~ExitDeadline();
    ExitDeadline(const ExitDeadline&) = delete;
    ExitDeadline& operator=(const ExitDeadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable met_;
    bool done_ = false;
    std::thread watch_;
};

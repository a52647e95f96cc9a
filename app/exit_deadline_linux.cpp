#include "exit_deadline.h"

#include <cstdlib>

ExitDeadline::ExitDeadline(int status, std::chrono::milliseconds limit)
    : watch_([this, status, limit] {
        std::unique_lock lock(mutex_);
        if (!met_.wait_for(lock, limit, [this] { return done_; }))
            std::_Exit(status);
    })
{
}

ExitDeadline::~ExitDeadline()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    met_.notify_one();
    watch_.join();
}

#include "program_starter.h"

#include "failure.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// The started program asks to come up minimised with the focus. X11 gives a launcher no way to
// impose that on another program's windows (the initial iconic state is the program's own
// WM_HINTS), so the nearest Linux offers is used: a normal start, which the window manager then
// places and focuses as it does any new window.
//
// The program is started from a grandchild, so that it is re-parented to init and never becomes a
// zombie of the assistant; the middle process ends at once. A close-on-exec pipe carries back the
// error number of a failed exec: it closes empty when the exec succeeds.
void startDetachedProgram(const std::string& path)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw Failure::fromErrno(errno, path);

    const pid_t middle = ::fork();
    if (middle < 0) {
        const int error = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw Failure::fromErrno(error, path);
    }
    if (middle == 0) {
        // Only async-signal-safe calls from here on: the assistant may have other threads.
        ::close(pipeFds[0]);
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
            ::execv(path.c_str(), argv);
            const int error = errno;
            ssize_t ignored = ::write(pipeFds[1], &error, sizeof error);
            (void)ignored;
            ::_exit(127);
        }
        if (program < 0) {
            const int error = errno;
            ssize_t ignored = ::write(pipeFds[1], &error, sizeof error);
            (void)ignored;
        }
        ::_exit(0);
    }

    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(pipeFds[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (got == static_cast<ssize_t>(sizeof error))
        throw Failure::fromErrno(error, path);
}

#include "system_file.h"

#include "app/failure.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textfile::system {

Handle openForReading(const std::string& path)
{
    // O_NONBLOCK: opening a pipe that nobody writes would otherwise wait for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw Failure::fromErrno(errno, path);
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw Failure::fromErrno(error, path);
    }
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw Failure::own(Failure::NotARegularFile, path);
    }
    return fd;
}

std::size_t read(Handle file, char* buffer, std::size_t size, const std::string& path)
{
    for (;;) {
        const ssize_t got = ::read(int(file), buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure::fromErrno(errno, path);
        return std::size_t(got);
    }
}

void close(Handle file) { ::close(int(file)); }

std::string shownPath(const std::string& path) { return path; }

} // namespace textfile::system

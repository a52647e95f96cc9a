#include "system_file.h"

#include "core/failure.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <libgen.h>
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

std::int64_t modifiedTime(Handle file, const std::string& path)
{
    struct stat info = {};
    if (::fstat(int(file), &info) != 0)
        throw Failure::fromErrno(errno, path);
    return std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

bool isMissing(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

std::string shownPath(const std::string& path) { return path; }

namespace {

std::string folderOf(const std::string& path)
{
    std::string copy = path;
    return ::dirname(copy.data());
}

// The file a path names at the end of its links; the path itself where it is no link. A link
// whose file is gone still names where that file is to be made.
std::string throughLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info = {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            throw Failure::fromErrno(errno, path);
        target.resize(std::size_t(length));
        path = target.starts_with('/') ? target : folderOf(path) + "/" + target;
    }
    throw Failure::fromErrno(ELOOP, path);
}

// Writes the bytes all, however many calls that takes; 0, or the system's error number.
int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return errno;
        bytes.remove_prefix(std::size_t(wrote));
    }
    return 0;
}

// The permissions a new file gets from the process's umask, read without changing it for good.
mode_t newFileMode()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void replaceWhole(const std::string& path, std::string_view bytes)
{
    const std::string target = throughLinks(path);
    std::string temporary = folderOf(target) + "/.quillmoor-assistant-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw Failure::fromErrno(errno, path);
    struct stat old = {};
    const bool exists = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Only root may give the file to its old owner; anyone else's file stays theirs anyway.
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)::fchown(fd, old.st_uid, old.st_gid);
    int error = ::fchmod(fd, exists ? old.st_mode & 07777 : newFileMode()) != 0 ? errno : 0;
    if (error == 0)
        error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw Failure::fromErrno(error, path);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        throw Failure::fromErrno(error, path);
    }
    // The rename itself reaches the disk with the folder's entry.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace textfile::system

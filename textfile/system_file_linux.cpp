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

// Reads the open file from where it stands to its end; 0, or the system's error number.
int readAll(int fd, std::string& bytes)
{
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        bytes.append(chunk, std::size_t(got));
    }
}

// The open file's whole content made these bytes, on the disk; 0, or the system's error number.
int rewrite(int fd, std::string_view bytes)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = writeAll(fd, bytes))
        return error;
    if (::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0)
        return errno;
    return 0;
}

// The permissions a new file gets from the process's umask, read without changing it for good.
mode_t newFileMode()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// The new file, written whole and on the disk, closed and renamed over the old one; 0, or the
// system's error number.
int renameOver(int fd, const std::string& temporary, const std::string& target, mode_t mode, std::string_view bytes)
{
    int error = ::fchmod(fd, mode) != 0 ? errno : 0;
    if (error == 0)
        error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    return error;
}

// The old file written over with the new bytes, its old bytes first copied to the backup, which
// is then closed; 0, or the system's error number. A write that fails midway puts the old bytes
// back; should that fail too, restored is false and the backup is all that holds them.
int writeInPlace(int backup, const std::string& target, std::string_view bytes, bool& restored)
{
    restored = true;
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    int error = fd < 0 ? errno : 0;
    std::string old;
    if (error == 0)
        error = readAll(fd, old);
    if (error == 0)
        error = writeAll(backup, old);
    if (error == 0 && ::fsync(backup) != 0)
        error = errno;
    if (::close(backup) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        error = rewrite(fd, bytes);
        restored = error == 0 || rewrite(fd, old) == 0;
    }
    if (fd >= 0)
        ::close(fd);
    return error;
}

} // namespace

void replaceWhole(const std::string& path, std::string_view bytes)
{
    const std::string target = throughLinks(path);
    const std::string folder = folderOf(target);
    struct stat old = {};
    const bool exists = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A file made read-only is not to be written, though the folder's right would let a rename
    // replace it: the system's own answer says so, as it would to an editor that opened it. Root
    // may write it, as the system lets root.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw Failure::fromErrno(errno, path);
    std::string temporary = folder + "/.quillmoor-assistant-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw Failure::fromErrno(errno, folder);
    // Only root may give the new file the old one's owner, and only a member the old one's group.
    // Where the new file cannot have both, or the old one has another name besides this one, the
    // old file is written in place: a rename would give it away, or split it from its other name.
    bool renameKeepsAll = true;
    if (exists) {
        (void)::fchown(fd, old.st_uid, old.st_gid);
        (void)::fchown(fd, uid_t(-1), old.st_gid);
        struct stat made = {};
        renameKeepsAll
            = ::fstat(fd, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid && old.st_nlink == 1;
    }
    bool restored = true;
    const int error = renameKeepsAll
        ? renameOver(fd, temporary, target, exists ? old.st_mode & 07777 : newFileMode(), bytes)
        : writeInPlace(fd, target, bytes, restored);
    if ((error != 0 || !renameKeepsAll) && restored)
        ::unlink(temporary.c_str());
    if (error != 0)
        throw Failure::fromErrno(error, path);
    // The rename, or the copy's going, reaches the disk with the folder's entry.
    const int entries = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (entries >= 0) {
        ::fsync(entries);
        ::close(entries);
    }
}

} // namespace textfile::system

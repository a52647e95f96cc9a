#include "numbered_file.h"

#include "app/failure.h"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textfile {

namespace {

std::array<bool, NumberedFile::kHighestNumber + 1> takenNumbers{};

// Takes a file number for the lifetime of the guard, so that the members opened after it cannot
// leave it taken when they throw.
struct NumberGuard {
    explicit NumberGuard(int n, const std::string& path)
        : number(n)
    {
        if (n < NumberedFile::kLowestNumber || n > NumberedFile::kHighestNumber || takenNumbers[n])
            throw Failure::own(Failure::FileNumberInUse, path);
        takenNumbers[n] = true;
    }
    ~NumberGuard()
    {
        if (number != 0)
            takenNumbers[number] = false;
    }
    int number;
};

} // namespace

NumberedFile::NumberedFile(int number, const std::string& path)
    : number_(0)
    , path_(path)
{
    NumberGuard guard(number, path);
    // O_NONBLOCK: opening a pipe that nobody writes would otherwise wait for ever.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        throw Failure::fromErrno(errno, path);
    struct stat info = {};
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        ::close(fd_);
        throw Failure::fromErrno(error, path);
    }
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        ::close(fd_);
        throw Failure::own(Failure::NotARegularFile, path);
    }
    number_ = number;
    guard.number = 0; // the number now belongs to this object
}

NumberedFile::~NumberedFile()
{
    ::close(fd_);
    takenNumbers[number_] = false;
}

bool NumberedFile::isTaken(int number)
{
    return number >= kLowestNumber && number <= kHighestNumber && takenNumbers[number];
}

std::string NumberedFile::readAll()
{
    std::string bytes;
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd_, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure::fromErrno(errno, path_);
        if (got == 0)
            return bytes;
        if (bytes.size() + static_cast<std::size_t>(got) > kLargestFile)
            throw Failure::own(Failure::FileTooLarge, path_);
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

} // namespace textfile

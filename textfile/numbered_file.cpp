#include "numbered_file.h"

#include "core/failure.h"
#include "system_file.h"

#include <array>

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
            throw Failure::own(Failure::FileNumberInUse, system::shownPath(path));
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
    file_ = system::openForReading(path);
    number_ = number;
    guard.number = 0; // the number now belongs to this object
}

NumberedFile::~NumberedFile()
{
    system::close(file_);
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
        const std::size_t got = system::read(file_, chunk.data(), chunk.size(), path_);
        if (got == 0)
            return bytes;
        if (bytes.size() + got > kLargestFile)
            throw Failure::own(Failure::FileTooLarge, system::shownPath(path_));
        bytes.append(chunk.data(), got);
    }
}

std::optional<std::string> bytesNow(int number, const std::string& path)
{
    if (system::isMissing(path))
        return std::nullopt;
    return NumberedFile(number, path).readAll();
}

} // namespace textfile

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace textfile {

// A file open for reading under a file number. The number is taken from the open to the close and
// is free again when the object goes, on every path out, a failure included.
class NumberedFile {
public:
    static constexpr int kLowestNumber = 1;
    static constexpr int kHighestNumber = 255;
    // The text boxes are not meant for more than this; a larger file is a failure, not a freeze.
    static constexpr std::size_t kLargestFile = 64u * 1024u * 1024u;

    // Opens the file read-only; throws Failure when the number is taken or out of range, when the
    // file cannot be opened, or when it is not a regular file or a folder. A folder opens, and
    // fails at the first read, as the system reports it.
    NumberedFile(int number, const std::string& path);
    ~NumberedFile();
    NumberedFile(const NumberedFile&) = delete;
    NumberedFile& operator=(const NumberedFile&) = delete;

    // The whole file from its start; throws Failure when a read fails or the file is too large.
    std::string readAll();

    static bool isTaken(int number);

private:
    int number_;
    std::string path_;
    std::intptr_t file_ = -1;
};

// The file's bytes as they are now, read whole under the number; none where nothing is at the
// path. Throws Failure as NumberedFile does. The paint program may write its own defaults while
// the assistant runs: the bytes, not the time of the last change, tell whether it did, so a file
// touched but not changed counts as unchanged.
std::optional<std::string> bytesNow(int number, const std::string& path);

} // namespace textfile

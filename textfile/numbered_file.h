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
    // When the file was last changed, in the system's own units.
    std::int64_t modified() const;

    static bool isTaken(int number);

private:
    int number_;
    std::string path_;
    std::intptr_t file_ = -1;
};

// A file's content as it was read, to tell later whether somebody else has changed it since: the
// paint program may write its own defaults while it runs.
struct FileContent {
    std::string bytes;
    std::int64_t modified = 0;
    bool operator==(const FileContent&) const = default;
};

// The file as it is now, read whole under the number; none where nothing is at the path. Throws
// Failure as NumberedFile does.
std::optional<FileContent> contentNow(int number, const std::string& path);

} // namespace textfile

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The system's side of reading a numbered file: open, read and close, with the system's own
// failures. A file of the system's, one source for each platform.
namespace textfile::system {

using Handle = std::intptr_t;

// Opens the file read-only, in binary: no line ends are changed and no byte ends the file. Throws
// Failure when it cannot be opened, and Failure::NotARegularFile for a pipe, a device or a
// socket, which could block the reader or never end. A folder opens, and fails at the first read,
// as the system reports it.
Handle openForReading(const std::string& path);

// Reads up to size bytes; 0 at the end of the file. Throws Failure when the read fails.
std::size_t read(Handle file, char* buffer, std::size_t size, const std::string& path);

void close(Handle file);

// When the open file was last changed, in the system's own units; to tell whether it has changed
// since.
std::int64_t modifiedTime(Handle file, const std::string& path);

// Whether nothing is at the path: no file, and no folder on the way missing either. A link whose
// file is gone counts as missing.
bool isMissing(const std::string& path);

// Replaces the file's whole content with these bytes in one step: a new file is written beside it,
// flushed to the disk and renamed over it, so that a failure at any point (a full disk, a pulled
// stick) leaves the old file whole. The new file keeps the old one's permissions; a file that is
// a link is written through to the file it names, and the link stays. A missing file is made.
// Throws Failure, naming the path, when any step fails; the new file is then gone again.
void replaceWhole(const std::string& path, std::string_view bytes);

// The path as the system writes it, for a failure's subject: Windows' with backslashes.
std::string shownPath(const std::string& path);

} // namespace textfile::system

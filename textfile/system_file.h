#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// The path as the system writes it, for a failure's subject: Windows' with backslashes.
std::string shownPath(const std::string& path);

} // namespace textfile::system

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

// Whether nothing is at the path: no file, and no folder on the way missing either. A link whose
// file is gone counts as missing.
bool isMissing(const std::string& path);

// Replaces the file's whole content with these bytes in one step: a new file is written beside it,
// flushed to the disk and put in its place, so that a failure at any point (a full disk, a pulled
// stick) leaves the old file whole. The file keeps its permissions, owner and group; a file that
// is a link is written through to the file it names, and the link stays. A missing file is made.
// Where putting a new file in its place would lose something (the owner, when another user saves
// a file of a group they share; a second hard link), the file is written in place instead, after
// a copy of its old bytes beside it that puts them back should the write fail midway.
// A file the user may not write (made read-only) is never replaced, though the folder's right
// alone would let a new file take its place. Throws Failure when any step fails, naming the path,
// or the folder where the folder is the cause; the new file or the copy is then gone again.
void replaceWhole(const std::string& path, std::string_view bytes);

// The path as the system writes it, for a failure's subject: Windows' with backslashes.
std::string shownPath(const std::string& path);

} // namespace textfile::system

#pragma once

#include <string>

// Starts the program file at path as a new process of its own, in workingFolder, and returns at
// once: the program is not waited for and its process identifier is not kept. The path is the
// program itself, handed to the system whole, never through a shell or a command line split at
// its blanks, so a path with a space starts that file and nothing named after its first word.
//
// A Windows program (a DOS header leading to a "PE" signature) cannot run by itself here; it is
// handed to Wine, found on PATH, as "wine start /min /d <workingFolder> /unix <path>", so that it
// comes up minimised. Any other file is started itself.
//
// Throws Failure with the system's error number when the file cannot be read to tell which kind
// it is, or cannot be started (missing, not executable, not a program: a file that begins with
// "MZ" but is no Windows program gives "Exec format error"), and Failure::WineMissing for a
// Windows program when no wine is on PATH.
void startDetachedProgram(const std::string& path, const std::string& workingFolder);

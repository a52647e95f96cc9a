#pragma once

#include <string>

// Starts the program file at path as a new process of its own, in workingFolder, and returns at
// once: the program is not waited for and its process identifier is not kept. The path is the
// program itself, handed to the system whole, never through a shell or a command line split at
// its blanks, so a path with a space starts that file and nothing named after its first word.
// Where no file has the path's exact name, its name is matched in any letter case
// (textfile/name_in_any_case.h), as on the paint program's own platform.
//
// A Windows program (16-bit, or 32-bit or 64-bit for an Intel processor: executable_format.h)
// cannot run by itself here; it is handed to Wine, found on PATH, as
// "wine start /min /d <workingFolder> /unix <path>", so that it comes up minimised, in the prefix
// winePrefixFor() finds. Any other file is started itself.
//
// Throws Failure with the system's error number when the file cannot be read to tell which kind
// it is, or cannot be started (missing, not executable, not a program: a file that begins with
// "MZ" but is no Windows program this machine runs gives "Exec format error"); for a Windows
// program, Failure::WineMissing when no wine is on PATH, and the failures of winePrefixFor(),
// checkWineCanName() and checkWineCanRun() when that Wine would refuse or cannot run it.
void startDetachedProgram(const std::string& path, const std::string& workingFolder);

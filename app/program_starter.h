#pragma once

#include <string>

// Starts the program file at path as a new process of its own and returns at once: the program is
// not waited for and its process identifier is not kept. The path is the program itself, handed to
// the system whole, never through a shell or a command line split at its blanks, so a path with a
// space starts that file and nothing named after its first word.
//
// Throws Failure with the system's error number when the file cannot be started (missing, not
// executable, not a program).
void startDetachedProgram(const std::string& path);

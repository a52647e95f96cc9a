#pragma once

#include "app/command_line.h"

// What the assistant asks of the system it runs on, Linux or Windows, beyond its window system.
namespace platform {

// Whether whoever started the program asked for its first window minimised: on Windows, a
// shortcut set to "Minimized" or "start /min" (STARTUPINFO's show state). A request to maximise
// shows the fixed main window as it is. Linux desktops start programs with no such request.
bool startsMinimised();

// Says, for as long as the program runs, that it runs: on Windows, a named mutex that Setup and its
// uninstaller look for before they change anything (packaging/win/setup.nsi), for a running
// program's file can be neither replaced nor removed. Nothing on Linux, where a package replaces a
// running program's file as any other.
void markRunning();

// Tells the user the command line's answer (--help, --version) or what was wrong with it: on the
// terminal here, on standard output or, when wrong, standard error; in a message box on Windows,
// where a program of the desktop has no terminal.
void showAnswer(const CommandLine& answer);

} // namespace platform

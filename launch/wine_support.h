#pragma once

#include "launch/executable_format.h"

#include <string>

// What the Wine on PATH can start, told from its files before it is started: Wine itself has no
// quick "can you run this" question, and a Wine that cannot run a program fails unseen once the
// start is detached (Debian's wrapper only prints a hint on standard error and ends with 0).

// The parts of Wine that Debian's packages lay out: wine64 gives the 64-bit loader and its DLLs,
// wine32:i386 the 32-bit ones, which 32-bit and 16-bit programs need. The folder under
// /usr/lib/x86_64-linux-gnu/wine/i386-windows/ proves nothing: libwine puts a zlib1.dll there
// without wine32.
struct WineParts {
    bool known = false; // Debian's layout; any other Wine is started as it is, never refused
    bool runs32 = false;
    bool runs64 = false;
};

// The parts of the wine at this path; root stands before every path looked at (tests lay out
// a tree of their own there).
WineParts winePartsOf(const std::string& wine, const std::string& root = {});

// A prefix names its architecture in the "#arch=" line near the top of its system.reg.
enum class PrefixKind { NotMadeYet, Bits32, Bits64, Unknown };
PrefixKind prefixKindOf(const std::string& prefixFolder);

// The prefix a Windows program is started in. Where the user set WINEPREFIX, that one: the
// user's choice. Else the prefix the program was installed into, as Wine's own desktop entries
// start it, so that it sees its own registry and its own C: drive: the nearest folder above the
// program's real path (every link resolved, so a path through <prefix>/dosdevices/c: counts) that
// holds it under drive_c/ and holds a system.reg, as every prefix Wine made does. Else ~/.wine.
struct WinePrefix {
    std::string folder;
    bool ofTheProgram = false; // found around the program: Wine is told it with WINEPREFIX
};
// Throws Failure::PrefixNotAbsolute for a WINEPREFIX that is not an absolute path, which Wine
// refuses without a word to the user.
WinePrefix winePrefixFor(const std::string& program);

// Throws Failure::FolderWineCannotName when a folder on the way to the program has a character in
// its name that Windows keeps out of file names and Wine's start cannot get past (" \ < > | ? *;
// a colon it takes): it then cannot name the folder or the program, and brings up an error box that
// keeps coming back. The subject is that folder.
void checkWineCanName(const std::string& program);

// Throws Failure when the Wine at this path cannot run a program of this format: its 32-bit or
// 64-bit part is missing, or the prefix is 32-bit and the program is not. The text says what is
// missing and, on Debian, the command that brings it.
void checkWineCanRun(ExecutableFormat format, const std::string& program, const std::string& wine,
    const std::string& prefixFolder, const std::string& root = {});

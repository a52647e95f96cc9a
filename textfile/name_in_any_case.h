#pragma once

#include <optional>
#include <string>
#include <vector>

namespace textfile {

// The paint program comes from a platform whose file names match whatever the case of their
// letters, and its files are often copied from there as HELPTEXT.TXT or Quillmoor v1s.EXE.
//
// The path of the file that this path names on such a platform: the path itself where something
// has that exact name (or where its folder cannot be read); else the one entry of its folder whose
// name differs from the last part of the path in the case of ASCII letters alone, and where
// several do, the first of them in byte order (so "HELPTEXT.TXT" before "Helptext.txt"). Where
// none does, the path itself, so that a failure to open it names the file as it was asked for.
std::string nameInAnyCase(const std::string& path);

// Windows gives a 32-bit program without a manifest that writes into Program Files, the Windows
// folder or ProgramData without the rights to do so a copy of the file of its own, under the
// user's VirtualStore folder, and from then on shows the program that copy whenever it asks for
// the file. The copy's path for a path inside one of those folders, in Windows' form; none for a
// path elsewhere. The folders match whatever the case of their letters, as on Windows.
std::optional<std::string> virtualStoreCopy(
    const std::string& path, const std::vector<std::string>& virtualisedFolders, const std::string& localAppData);

// The file the paint program reads when it asks for this path: nameInAnyCase, and on Windows the
// file's VirtualStore copy where one exists.
std::string fileThePaintProgramReads(const std::string& path);

} // namespace textfile

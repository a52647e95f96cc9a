#pragma once

#include <string>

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

} // namespace textfile

#include "textfile/name_in_any_case.h"

#include <cerrno>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

namespace textfile {

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameButForCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

} // namespace

std::string nameInAnyCase(const std::string& path)
{
    struct stat info = {};
    if (::lstat(path.c_str(), &info) == 0 || errno != ENOENT)
        return path;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return path;
    const std::string_view name = std::string_view(path).substr(slash + 1);
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), &::closedir);
    if (!entries)
        return path;
    std::string found;
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string_view candidate = entry->d_name;
        if (sameButForCase(candidate, name) && (found.empty() || candidate < found))
            found = candidate;
    }
    return found.empty() ? path : path.substr(0, slash + 1) + found;
}

// Linux keeps no second copy of a file for a program that could not write the first: Wine's
// programs write where they may, as Linux's do.
std::string fileThePaintProgramReads(const std::string& path) { return nameInAnyCase(path); }

} // namespace textfile

#include "name_in_any_case.h"

#include <algorithm>

namespace textfile {

namespace {

// A path in Windows' form with every letter in lower case, for comparing as Windows does.
std::string comparable(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    for (char& c : path) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    while (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    return path;
}

} // namespace

std::optional<std::string> virtualStoreCopy(
    const std::string& path, const std::vector<std::string>& virtualisedFolders, const std::string& localAppData)
{
    // Only a path with a drive letter: the store keeps the path below its drive.
    if (localAppData.empty() || path.size() < 3 || path[1] != ':')
        return std::nullopt;
    const std::string asked = comparable(path);
    const bool inside = std::any_of(virtualisedFolders.begin(), virtualisedFolders.end(), [&](const std::string& f) {
        const std::string folder = comparable(f);
        return !folder.empty() && asked.size() > folder.size() + 1 && asked.starts_with(folder + '\\');
    });
    if (!inside)
        return std::nullopt;
    std::string below = path.substr(2);
    std::replace(below.begin(), below.end(), '/', '\\');
    std::string store = localAppData;
    std::replace(store.begin(), store.end(), '/', '\\');
    while (!store.empty() && store.back() == '\\')
        store.pop_back();
    return store + "\\VirtualStore" + below;
}

} // namespace textfile

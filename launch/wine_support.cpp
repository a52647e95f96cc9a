#include "launch/wine_support.h"

#include "core/failure.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isExecutableFile(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
        && ::access(path.c_str(), X_OK) == 0;
}

bool isFile(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string resolved(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

const char* const kBring32 = "on Debian, as root: dpkg --add-architecture i386 && apt-get update && apt-get install "
                             "wine32:i386";
const char* const kBring64 = "on Debian, as root: apt-get install wine64";

} // namespace

WineParts winePartsOf(const std::string& wine, const std::string& root)
{
    // Debian's /usr/bin/wine leads to its wrapper, /usr/bin/wine-stable, which runs
    // /usr/lib/wine/wine where wine32 is installed and /usr/lib/wine/wine64 where it is not.
    const std::string real = resolved(wine);
    WineParts parts;
    parts.known = !real.empty() && real == resolved(root + "/usr/bin/wine-stable") && isFolder(root + "/usr/lib/wine");
    if (!parts.known)
        return parts;
    parts.runs32 = isExecutableFile(root + "/usr/lib/wine/wine")
        && isFile(root + "/usr/lib/i386-linux-gnu/wine/i386-windows/ntdll.dll");
    parts.runs64 = isExecutableFile(root + "/usr/lib/wine/wine64")
        && isFile(root + "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/ntdll.dll");
    return parts;
}

PrefixKind prefixKindOf(const std::string& prefixFolder)
{
    std::ifstream registry(prefixFolder + "/system.reg", std::ios::binary);
    if (!registry)
        return PrefixKind::NotMadeYet;
    // The line stands among the first few; a long or odd file is not read further.
    std::string line;
    for (int lines = 0; lines < 16 && std::getline(registry, line) && line.size() < 256; ++lines) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "#arch=win32")
            return PrefixKind::Bits32;
        if (line == "#arch=win64")
            return PrefixKind::Bits64;
    }
    return PrefixKind::Unknown;
}

WinePrefix winePrefixFor(const std::string& program)
{
    const char* chosen = std::getenv("WINEPREFIX");
    if (chosen && *chosen) {
        if (*chosen != '/')
            throw Failure(Failure::PrefixNotAbsolute,
                "Wine refuses a WINEPREFIX that is not an absolute path (set it to the full path of a Wine prefix)",
                chosen);
        return {chosen, false};
    }
    const std::string real = resolved(program);
    std::size_t at = real.rfind("/drive_c/");
    while (at != std::string::npos && at > 0) {
        const std::string folder = real.substr(0, at);
        if (isFile(folder + "/system.reg"))
            return {folder, true};
        at = real.rfind("/drive_c/", at - 1);
    }
    const char* home = std::getenv("HOME");
    return {std::string(home ? home : "") + "/.wine", false};
}

void checkWineCanName(const std::string& program)
{
    // The characters Windows keeps out of file names that Wine's start then cannot get past (a
    // colon it takes); the file's own name is the paint program's, which holds none of them.
    static const char kUnnameable[] = "\"\\<>|?*";
    const std::size_t bad = program.find_first_of(kUnnameable);
    if (bad == std::string::npos)
        return;
    const std::size_t end = program.find('/', bad);
    const std::string folder = program.substr(0, end);
    throw Failure(Failure::FolderWineCannotName,
        std::string("Wine cannot name a folder whose name holds the character ") + program[bad]
            + ", so it cannot start the paint program from there (rename the folder, or copy the paint program's "
              "folder to another place)",
        folder);
}

void checkWineCanRun(ExecutableFormat format, const std::string& program, const std::string& wine,
    const std::string& prefixFolder, const std::string& root)
{
    const WineParts parts = winePartsOf(wine, root);
    if (parts.known && format != ExecutableFormat::Windows64 && !parts.runs32) {
        const char* bits = format == ExecutableFormat::Windows16 ? "16-bit" : "32-bit";
        throw Failure(Failure::Wine32Missing,
            std::string("Wine's 32-bit part is needed to start a ") + bits + " Windows program (" + kBring32 + ")",
            program);
    }
    if (parts.known && format == ExecutableFormat::Windows64 && !parts.runs64)
        throw Failure(Failure::Wine64Missing,
            std::string("Wine's 64-bit part is needed to start a 64-bit Windows program (") + kBring64 + ")", program);
    if (format == ExecutableFormat::Windows64 && prefixKindOf(prefixFolder) == PrefixKind::Bits32)
        throw Failure(Failure::PrefixIs32Bit,
            "The Wine prefix \"" + prefixFolder
                + "\" is 32-bit and cannot start a 64-bit Windows program (choose a 64-bit prefix with WINEPREFIX)",
            program);
}

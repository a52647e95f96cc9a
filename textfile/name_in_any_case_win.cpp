#include "name_in_any_case.h"

#include "core/system_win.h"

#include <windows.h>

namespace textfile {

// Windows finds a file whatever the letter case of its name.
std::string nameInAnyCase(const std::string& path) { return path; }

namespace {

std::string environment(const wchar_t* name)
{
    std::wstring value(32767, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
    if (length == 0 || length >= value.size())
        return {};
    value.resize(length);
    return win::toUtf8(value);
}

} // namespace

std::string fileThePaintProgramReads(const std::string& path)
{
    const std::vector<std::string> virtualised = {environment(L"ProgramFiles"), environment(L"ProgramFiles(x86)"),
        environment(L"ProgramW6432"), environment(L"SystemRoot"), environment(L"ProgramData")};
    const std::optional<std::string> copy = virtualStoreCopy(path, virtualised, environment(L"LOCALAPPDATA"));
    if (copy && ::GetFileAttributesW(win::toWide(*copy).c_str()) != INVALID_FILE_ATTRIBUTES)
        return *copy;
    return path;
}

} // namespace textfile

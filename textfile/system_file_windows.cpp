#include "system_file.h"

#include "app/failure.h"
#include "app/windows_api.h"

#include <windows.h>

namespace textfile::system {

Handle openForReading(const std::string& path)
{
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, which then fails at the first read.
    const HANDLE file = ::CreateFileW(windows::toWide(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw windows::failure(::GetLastError(), path);
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        throw Failure::own(Failure::NotARegularFile, shownPath(path));
    }
    return reinterpret_cast<Handle>(file);
}

std::size_t read(Handle file, char* buffer, std::size_t size, const std::string& path)
{
    DWORD got = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(file), buffer, DWORD(size), &got, nullptr))
        throw windows::failure(::GetLastError(), path);
    return got;
}

void close(Handle file) { ::CloseHandle(reinterpret_cast<HANDLE>(file)); }

std::string shownPath(const std::string& path) { return windows::nativePath(path); }

} // namespace textfile::system

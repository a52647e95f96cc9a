#include "system_file.h"

#include "core/failure.h"
#include "core/system_win.h"

#include <windows.h>

namespace textfile::system {

Handle openForReading(const std::string& path)
{
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that a folder in the file's place is told
    // as a folder, where its first read would say only "Invalid function.".
    const HANDLE file
        = ::CreateFileW(win::toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw win::failure(::GetLastError(), path);
    BY_HANDLE_FILE_INFORMATION information = {};
    if (::GetFileInformationByHandle(file, &information) && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(file);
        throw win::failure(win::kDirectoryNotSupported, path);
    }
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
        throw win::failure(::GetLastError(), path);
    return got;
}

void close(Handle file) { ::CloseHandle(reinterpret_cast<HANDLE>(file)); }

bool isMissing(const std::string& path)
{
    if (::GetFileAttributesW(win::toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    return ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

std::string shownPath(const std::string& path) { return win::nativePath(path); }

namespace {

// The file a path names at the end of its links, as the system resolves it; the path itself
// where it is no link or names no file yet.
std::wstring throughLinks(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::wstring target(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, target.data(), DWORD(target.size()), FILE_NAME_NORMALIZED);
    if (length >= target.size()) {
        target.resize(length);
        length = ::GetFinalPathNameByHandleW(file, target.data(), DWORD(target.size()), FILE_NAME_NORMALIZED);
    }
    ::CloseHandle(file);
    if (length == 0 || length >= target.size())
        return path;
    target.resize(length);
    return target;
}

std::wstring folderOf(const std::wstring& path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? L"." : path.substr(0, separator + 1);
}

// Writes the bytes all into a new file; 0, or Windows' error number.
DWORD writeNewFile(const std::wstring& temporary, std::string_view bytes)
{
    const HANDLE file
        = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    DWORD error = 0;
    while (error == 0 && !bytes.empty()) {
        DWORD wrote = 0;
        if (!::WriteFile(file, bytes.data(), DWORD(bytes.size()), &wrote, nullptr))
            error = ::GetLastError();
        bytes.remove_prefix(wrote);
    }
    if (error == 0 && !::FlushFileBuffers(file))
        error = ::GetLastError();
    if (!::CloseHandle(file) && error == 0)
        error = ::GetLastError();
    return error;
}

} // namespace

void replaceWhole(const std::string& path, std::string_view bytes)
{
    // In Windows' own form: given slashes, Wine's ReplaceFileW sets the old file aside in the drive's
    // root rather than in its folder, which fails where that root is on another file system (17,
    // "Not same device") or is not the user's to write (5).
    const std::wstring target = throughLinks(win::toWide(win::nativePath(path)));
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A file made read-only is not replaced: Windows' own answer, as ReplaceFileW would give it.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw win::failure(ERROR_ACCESS_DENIED, path);
    const std::wstring folder = folderOf(target);
    std::wstring temporary(MAX_PATH, L'\0');
    if (::GetTempFileNameW(folder.c_str(), L"qma", 0, temporary.data()) == 0)
        throw win::failure(
            ::GetLastError(), win::toUtf8(folder.size() > 3 ? folder.substr(0, folder.size() - 1) : folder));
    temporary.resize(temporary.find(L'\0'));
    DWORD error = writeNewFile(temporary, bytes);
    // ReplaceFileW keeps the old file's attributes and access rights; a file not there yet is
    // simply moved into place.
    if (error == 0 && exists
        && !::ReplaceFileW(
            target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        error = ::GetLastError();
    if (error == 0 && !exists && !::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();
    if (error != 0) {
        ::DeleteFileW(temporary.c_str());
        throw win::failure(error, path);
    }
}

} // namespace textfile::system

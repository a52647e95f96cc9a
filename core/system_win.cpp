#include "system_win.h"

#include <windows.h>

#include <algorithm>

namespace win {

std::wstring toWide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(std::max(size, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}

std::string toUtf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::string nativePath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

Failure failure(unsigned long error, const std::string& path)
{
    wchar_t* text = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Wine's message table lacks some of Windows' later texts: those the assistant reports are
    // given as Windows gives them.
    std::wstring said = length > 0 && text ? std::wstring(text, length)
        : error == kDirectoryNotSupported  ? std::wstring(L"An operation is not supported on a directory.")
                                           : std::wstring(L"Unknown error");
    if (text)
        ::LocalFree(text);
    // The system's texts end with a line break.
    while (!said.empty() && (said.back() == L'\n' || said.back() == L'\r' || said.back() == L' '))
        said.pop_back();
    // Some texts name the file in an insert ("%1 is not a valid Win32 application."): it is the
    // file's own name, as Windows' own reports give it; the whole path follows in the report.
    const std::string shown = nativePath(path);
    const std::wstring name = toWide(shown.substr(shown.find_last_of('\\') + 1));
    for (std::size_t at = said.find(L"%1"); at != std::wstring::npos; at = said.find(L"%1", at + name.size()))
        said.replace(at, 2, name);
    return Failure(int(error), toUtf8(said), shown);
}

} // namespace win

#pragma once

#include "failure.h"

#include <string>

// What the Windows sources share: text between the assistant's UTF-8 and Windows' UTF-16, paths
// in Windows' own form, and failures with Windows' own error numbers and texts.
namespace win {

// Windows' ERROR_DIRECTORY_NOT_SUPPORTED, "An operation is not supported on a directory.", which
// MinGW's headers lack.
constexpr unsigned long kDirectoryNotSupported = 336;

std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& wide);

// The path with backslashes, as Windows writes it: Qt gives the assistant's folder with slashes.
std::string nativePath(std::string path);

// A failure with this Windows error number (GetLastError) and its system text
// ("The system cannot find the file specified."), about the path in Windows' form.
Failure failure(unsigned long error, const std::string& path);

} // namespace win

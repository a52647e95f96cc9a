#include "launch/program_starter.h"

#include "core/system_win.h"

#include <windows.h>

// On Windows the program is started by Windows itself, whatever its kind: minimised (nCmdShow 2,
// as Wine's "start /min" gives on Linux), in the working folder, and not waited for. Windows
// finds files whatever their letter case.
void startDetachedProgram(const std::string& path, const std::string& workingFolder)
{
    const std::wstring program = win::toWide(win::nativePath(path));
    // The program's path is quoted whole: unquoted, "C:\Paint Programs\Quillmoor V1s.exe" would
    // start "C:\Paint.exe" or "C:\Paint Programs\Quillmoor.exe" first, if either were there.
    std::wstring commandLine = L"\"" + program + L"\"";
    const std::wstring folder = win::toWide(win::nativePath(workingFolder));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
            &startup, &started))
        throw win::failure(::GetLastError(), path);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
}

/* Starts a Windows program by a raw command line, as Explorer or Apps and Features does, where
   wine itself would quote every argument that holds a blank (Setup takes /D= only unquoted, at the
   end). The line is read, in UTF-8, from the file named by the one argument; the program's exit
   status is this one's, or 255 when it cannot be started. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 255;
    FILE* file = fopen(argv[1], "rb");
    if (!file)
        return 255;
    char bytes[4096];
    const size_t size = fread(bytes, 1, sizeof bytes - 1, file);
    fclose(file);
    bytes[size] = '\0';
    wchar_t line[4096];
    if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, -1, line, 4096))
        return 255;
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        fprintf(stderr, "run_command_line: error %lu\n", GetLastError());
        return 255;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 255;
    GetExitCodeProcess(process.hProcess, &status);
    return (int)status;
}

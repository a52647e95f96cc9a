/* A stand-in for the Windows paint program, built with mingw for the tests that start it through
   a real Wine. It notes in "standin.log" in its working folder how it was started (the folder, its
   command line, the window state it was asked for, STARTUPINFO's, and the registry value
   HKEY_CURRENT_USER\Software\Quillmoor Stand-in\Prefix, which a test writes into each prefix it
   makes, so that the log tells which prefix the program ran in), then shows a titled window in that
   state and runs until it is closed. */
#include <stdio.h>
#include <windows.h>

static LRESULT CALLBACK onMessage(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, w, l);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR arguments, int show)
{
    (void)previous;
    (void)arguments;
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    STARTUPINFOA startup;
    GetStartupInfoA(&startup);
    char prefix[256] = "";
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quillmoor Stand-in", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD size = sizeof prefix - 1;
        if (RegQueryValueExA(key, "Prefix", NULL, NULL, (BYTE*)prefix, &size) != ERROR_SUCCESS)
            prefix[0] = 0;
        RegCloseKey(key);
    }
    FILE* log = fopen("standin.log", "ab");
    if (log) {
        fprintf(log, "folder=%s\ncommand line=%s\nnCmdShow=%d\nwShowWindow=%d\nprefix=%s\n", folder, GetCommandLineA(),
            show, (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1, prefix);
        fclose(log);
    }

    WNDCLASSA kind = {0};
    kind.lpfnWndProc = onMessage;
    kind.hInstance = instance;
    kind.lpszClassName = "QuillmoorStandIn";
    kind.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClassA(&kind);
    HWND window = CreateWindowA("QuillmoorStandIn", "Quillmoor Stand-in", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
        CW_USEDEFAULT, 320, 200, NULL, NULL, instance, NULL);
    ShowWindow(window, show);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

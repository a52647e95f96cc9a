/* Whether each text on the windows of one title is whole, asked of the controls themselves while
   they are on the screen, through page_texts_hook.c in their own process: prints what it writes,
   a window after another. The arguments are the hook library and the windows' title; the status
   is 0, 1 when no window has that title, 2 when the hook cannot be set. Built for the bitness of
   the program asked about. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

static const wchar_t* wanted;
static HMODULE hook;
static HOOKPROC proc;
static UINT asked;
static int windows, failed;

static BOOL CALLBACK titled(HWND window, LPARAM unused)
{
    (void)unused;
    wchar_t title[512];
    if (!IsWindowVisible(window) || !GetWindowTextW(window, title, 512))
        return TRUE;
    /* The wizard's title ends in a blank past its first page. */
    size_t length = wcslen(title);
    while (length && title[length - 1] == L' ')
        title[--length] = L'\0';
    if (wcscmp(title, wanted))
        return TRUE;
    ++windows;
    wchar_t path[MAX_PATH + 8];
    const DWORD size = GetModuleFileNameW(hook, path, MAX_PATH);
    wcscpy(path + size, L".txt");
    DeleteFileW(path);
    const HHOOK set = SetWindowsHookExW(WH_CALLWNDPROC, proc, hook, GetWindowThreadProcessId(window, NULL));
    if (!set) {
        failed = 1;
        return FALSE;
    }
    DWORD_PTR result;
    SendMessageTimeoutW(window, asked, 0, 0, SMTO_ABORTIFHUNG, 30000, &result);
    UnhookWindowsHookEx(set);
    FILE* in = _wfopen(path, L"rb");
    if (!in) {
        failed = 1;
        return FALSE;
    }
    char bytes[4096];
    size_t got;
    while ((got = fread(bytes, 1, sizeof bytes, in)) > 0)
        fwrite(bytes, 1, got, stdout);
    fclose(in);
    DeleteFileW(path);
    return TRUE;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    hook = LoadLibraryW(argv[1]);
    proc = hook ? (HOOKPROC)(void*)GetProcAddress(hook, "pageTextsHook@12") : NULL;
    if (!proc && hook)
        proc = (HOOKPROC)(void*)GetProcAddress(hook, "pageTextsHook");
    if (!proc) {
        fprintf(stderr, "page_texts: no hook in %ls\n", argv[1]);
        return 2;
    }
    asked = RegisterWindowMessageW(L"QuillmoorPageTexts");
    _setmode(_fileno(stdout), _O_BINARY); /* the hook's lines as it wrote them */
    wanted = argv[2];
    EnumWindows(titled, 0);
    fflush(stdout);
    return failed ? 2 : windows ? 0 : 1;
}

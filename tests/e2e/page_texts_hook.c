/* Loaded into the process whose windows page_texts.c asks about, as the hook it sets on their
   thread, so that each text is measured with the control's own font, at the control's own scale:
   a font belongs to the process that made it.

   On the message "QuillmoorPageTexts" to a top-level window it writes, into the file named as this
   library with ".txt" after, one line a text of the window's controls, in UTF-8:
     whole|cut <TAB> class <TAB> left,top,width,height on the screen <TAB> needed width x height
     <TAB> room width x height <TAB> the text, its line ends as \n
   A static text's, a check box's, a frame's, a button's or a tree's item's text is laid out as the control lays it
   out (wrapped at its width where it wraps) and compared with the room the control has for it:
   Windows clips a control's text at the control's edge, so a text too long for its control shows
   in no picture what is missing. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#include <commctrl.h>

static HMODULE self;
static UINT asked;

/* The room the control gives its text, and how DrawText lays the text out in it; 0 for a control
   whose text is not laid out so (an edit field, a list, a picture). */
static int layout(HWND control, HDC dc, const wchar_t* kind, RECT* room, UINT* format)
{
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    GetClientRect(control, room);
    if (!wcscmp(kind, L"Static")) {
        const LONG type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE)
            return 0;
        *format = (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE ? DT_SINGLELINE : DT_WORDBREAK) | DT_EXPANDTABS
            | (style & SS_NOPREFIX ? DT_NOPREFIX : 0);
        return 1;
    }
    if (wcscmp(kind, L"Button"))
        return 0;
    const LONG type = style & BS_TYPEMASK;
    *format = style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE;
    switch (type) {
    case BS_GROUPBOX: /* the caption breaks the frame's top line, a character in from each side */
        InflateRect(room, -metrics.tmAveCharWidth, 0);
        *format = DT_SINGLELINE;
        return 1;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE: /* the box and the gap after it, left of the text */
        room->left += MulDiv(13 + 4, dpi, 96);
        return 1;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: /* the button's raised edge */
        InflateRect(room, -MulDiv(2, dpi, 96), -MulDiv(2, dpi, 96));
        return 1;
    default:
        return 0;
    }
}

static void write(FILE* out, const wchar_t* text)
{
    char bytes[16384];
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL) > 0)
        fputs(bytes, out);
}

static void say(
    FILE* out, int whole, const wchar_t* kind, RECT place, RECT needed, int width, int height, const wchar_t* text)
{
    fprintf(out, "%s\t", whole ? "whole" : "cut");
    write(out, kind);
    fprintf(out, "\t%ld,%ld,%ld,%ld\t%ldx%ld\t%dx%d\t", place.left, place.top, place.right - place.left,
        place.bottom - place.top, needed.right, needed.bottom, width, height);
    for (const wchar_t* c = text; *c; ++c) {
        if (*c == L'\n')
            fputs("\\n", out);
        else if (*c != L'\r') {
            const wchar_t one[2] = {*c, L'\0'};
            write(out, one);
        }
    }
    fputc('\n', out);
}

/* A tree's items, the components' list: each item's text, from where the tree puts it, within the
   tree's room. */
static void judgeItems(FILE* out, HWND tree)
{
    RECT room;
    GetClientRect(tree, &room);
    HDC dc = GetDC(tree);
    const HFONT font = (HFONT)SendMessageW(tree, WM_GETFONT, 0, 0);
    const HGDIOBJ was = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    for (HTREEITEM item = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0); item;
         item = (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item)) {
        wchar_t text[512];
        TVITEMW asked = {.mask = TVIF_TEXT, .hItem = item, .pszText = text, .cchTextMax = 512};
        RECT at;
        *(HTREEITEM*)&at = item;
        if (!SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&asked)
            || !SendMessageW(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&at))
            continue;
        RECT needed = {0, 0, 0, 0};
        DrawTextW(dc, text, -1, &needed, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        const int width = room.right - at.left, whole = needed.right <= width && at.bottom <= room.bottom;
        MapWindowPoints(tree, NULL, (POINT*)&at, 2);
        say(out, whole, L"SysTreeView32 item", at, needed, width, room.bottom, text);
    }
    SelectObject(dc, was);
    ReleaseDC(tree, dc);
}

static BOOL CALLBACK judge(HWND control, LPARAM to)
{
    FILE* out = (FILE*)to;
    wchar_t kind[64], text[4096];
    RECT room, needed, place;
    UINT format;
    if (!IsWindowVisible(control) || !GetClassNameW(control, kind, 64))
        return TRUE;
    if (!wcscmp(kind, WC_TREEVIEWW)) {
        judgeItems(out, control);
        return TRUE;
    }
    if (!GetWindowTextW(control, text, 4096))
        return TRUE;
    HDC dc = GetDC(control);
    const HFONT font = (HFONT)SendMessageW(control, WM_GETFONT, 0, 0);
    const HGDIOBJ was = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    const int measured = layout(control, dc, kind, &room, &format);
    if (measured) {
        SetRect(&needed, 0, 0, room.right - room.left, 0);
        DrawTextW(dc, text, -1, &needed, format | DT_CALCRECT);
    }
    SelectObject(dc, was);
    ReleaseDC(control, dc);
    if (!measured)
        return TRUE;
    const int width = room.right - room.left, height = room.bottom - room.top;
    /* A line of its own may stand taller than its control, which centres it: its letters show. */
    const int whole = needed.right <= width && (format & DT_SINGLELINE || needed.bottom <= height);
    GetWindowRect(control, &place);
    say(out, whole, kind, place, needed, width, height, text);
    return TRUE;
}

__declspec(dllexport) LRESULT CALLBACK pageTextsHook(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* message = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && message->message == asked) {
        wchar_t path[MAX_PATH + 8];
        const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
        wcscpy(path + length, L".txt");
        FILE* out = _wfopen(path, L"wb");
        if (out) {
            EnumChildWindows(message->hwnd, judge, (LPARAM)out);
            fclose(out);
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        self = instance;
        asked = RegisterWindowMessageW(L"QuillmoorPageTexts");
    }
    return TRUE;
}

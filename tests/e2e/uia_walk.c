/* A small UI Automation client, the way a Windows screen reader (Narrator, NVDA, JAWS) reaches a
 * program's windows: it finds a top-level window by its title and writes what UI Automation gives
 * of it, one line an element, into a file (under Wine a console program's output does not reach a
 * pipe).
 *   uia_walk.exe OUT TITLE           the window and every element of its control view
 *   uia_walk.exe OUT TITLE --focused the element that has the keyboard focus
 * Before each call into UI Automation it writes "call: ..." and flushes, so that whoever waits for
 * it and gives up can tell which call never returned. A call that fails is written with its
 * HRESULT: "name=!0x80004001" for E_NOTIMPL. The last line is "end".
 *   element<TAB>name=Save<TAB>type=Button<TAB>id=defaults.Command1<TAB>focusable=1<TAB>rect=8,8,65,25
 *          <TAB>value=...<TAB>invoke=1<TAB>toggle=0<TAB>help=...<TAB>description=... */
#define COBJMACROS
#define WIN32_LEAN_AND_MEAN
#include <initguid.h>
#include <ole2.h>
#include <stdio.h>
#include <string.h>
#include <uiautomationclient.h>
#include <uiautomationcoreapi.h>
#include <wchar.h>
#include <windows.h>

static FILE* out;

static void called(const char* what)
{
    fprintf(out, "call: %s\n", what);
    fflush(out);
}

static const char* controlTypeName(int type)
{
    static const char* names[] = {"Button", "Calendar", "CheckBox", "ComboBox", "Edit", "Hyperlink", "Image",
        "ListItem", "List", "Menu", "MenuBar", "MenuItem", "ProgressBar", "RadioButton", "ScrollBar", "Slider",
        "Spinner", "StatusBar", "Tab", "TabItem", "Text", "ToolBar", "ToolTip", "Tree", "TreeItem", "Custom", "Group",
        "Thumb", "DataGrid", "DataItem", "Document", "SplitButton", "Window", "Pane", "Header", "HeaderItem", "Table",
        "TitleBar", "Separator"};
    return type >= 50000 && type < 50000 + (int)(sizeof names / sizeof names[0]) ? names[type - 50000] : NULL;
}

static char line[8192];
static size_t used;

static void add(const char* text)
{
    const size_t n = strlen(text);
    if (used + n < sizeof line) {
        memcpy(line + used, text, n);
        used += n;
        line[used] = '\0';
    }
}

/* A text, with line breaks and tabs inside it written as \n, \r and \t: one element a line, one
 * field a column. */
static void addText(const wchar_t* text, UINT length)
{
    char utf8[4096];
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, (int)length, utf8, (int)sizeof utf8 - 1, NULL, NULL);
    for (int i = 0; i < n; ++i) {
        const char one[2] = {utf8[i], '\0'};
        add(utf8[i] == '\n' ? "\\n" : utf8[i] == '\r' ? "\\r" : utf8[i] == '\t' ? "\\t" : one);
    }
}

static void addField(const char* key)
{
    add("\t");
    add(key);
    add("=");
}

static int addFailure(HRESULT hr)
{
    char code[16];
    snprintf(code, sizeof code, "!0x%08lX", (unsigned long)hr);
    add(code);
    return 0;
}

static void addString(const char* key, HRESULT hr, BSTR text)
{
    addField(key);
    if (FAILED(hr))
        addFailure(hr);
    else if (text)
        addText(text, SysStringLen(text));
    SysFreeString(text);
}

static void addFlag(const char* key, HRESULT hr, BOOL flag)
{
    addField(key);
    if (FAILED(hr))
        addFailure(hr);
    else
        add(flag ? "1" : "0");
}

/* Each property through its own getter: Wine's UI Automation answers GetCurrentPropertyValue with
 * E_NOTIMPL. */
static void writeElement(IUIAutomationElement* element)
{
    BSTR text = NULL;
    BOOL flag = FALSE;
    HRESULT hr;
    used = 0;
    line[0] = '\0';
    add("element");
    called("get_CurrentName");
    hr = IUIAutomationElement_get_CurrentName(element, &text);
    addString("name", hr, text);
    CONTROLTYPEID type = 0;
    called("get_CurrentControlType");
    hr = IUIAutomationElement_get_CurrentControlType(element, &type);
    addField("type");
    if (FAILED(hr)) {
        addFailure(hr);
    } else {
        char number[16];
        snprintf(number, sizeof number, "%d", (int)type);
        add(controlTypeName(type) ? controlTypeName(type) : number);
    }
    text = NULL;
    called("get_CurrentAutomationId");
    hr = IUIAutomationElement_get_CurrentAutomationId(element, &text);
    addString("id", hr, text);
    called("get_CurrentIsKeyboardFocusable");
    hr = IUIAutomationElement_get_CurrentIsKeyboardFocusable(element, &flag);
    addFlag("focusable", hr, flag);
    called("get_CurrentHasKeyboardFocus");
    hr = IUIAutomationElement_get_CurrentHasKeyboardFocus(element, &flag);
    addFlag("focused", hr, flag);
    RECT box = {0};
    called("get_CurrentBoundingRectangle");
    hr = IUIAutomationElement_get_CurrentBoundingRectangle(element, &box);
    addField("rect");
    if (FAILED(hr)) {
        addFailure(hr);
    } else {
        char numbers[64];
        snprintf(
            numbers, sizeof numbers, "%ld,%ld,%ld,%ld", box.left, box.top, box.right - box.left, box.bottom - box.top);
        add(numbers);
    }
    IUnknown* pattern = NULL;
    called("GetCurrentPattern(Value)");
    hr = IUIAutomationElement_GetCurrentPattern(element, UIA_ValuePatternId, &pattern);
    addField("value");
    if (FAILED(hr)) {
        addFailure(hr);
    } else if (!pattern) {
        add("-");
    } else {
        IUIAutomationValuePattern* value = NULL;
        text = NULL;
        called("get_CurrentValue");
        hr = IUnknown_QueryInterface(pattern, &IID_IUIAutomationValuePattern, (void**)&value);
        if (SUCCEEDED(hr))
            hr = IUIAutomationValuePattern_get_CurrentValue(value, &text);
        if (FAILED(hr))
            addFailure(hr);
        else if (text)
            addText(text, SysStringLen(text));
        SysFreeString(text);
        if (value)
            IUIAutomationValuePattern_Release(value);
        IUnknown_Release(pattern);
    }
    static const struct {
        const char* key;
        PATTERNID id;
    } patterns[] = {{"invoke", UIA_InvokePatternId}, {"toggle", UIA_TogglePatternId}};
    for (int i = 0; i < 2; ++i) {
        pattern = NULL;
        called("GetCurrentPattern");
        hr = IUIAutomationElement_GetCurrentPattern(element, patterns[i].id, &pattern);
        addFlag(patterns[i].key, hr, pattern != NULL);
        if (pattern)
            IUnknown_Release(pattern);
    }
    text = NULL;
    called("get_CurrentHelpText");
    hr = IUIAutomationElement_get_CurrentHelpText(element, &text);
    addString("help", hr, text);
    /* Where Qt puts a widget's accessible description: the full description, a property of
     * Windows 10's, with no getter of its own before IUIAutomationElement6. */
    VARIANT description;
    VariantInit(&description);
    called("GetCurrentPropertyValue(UIA_FullDescriptionPropertyId)");
    hr = IUIAutomationElement_GetCurrentPropertyValue(element, UIA_FullDescriptionPropertyId, &description);
    addField("description");
    if (FAILED(hr))
        addFailure(hr);
    else if (description.vt == VT_BSTR)
        addText(description.bstrVal, SysStringLen(description.bstrVal));
    VariantClear(&description);
    fprintf(out, "%s\n", line);
    fflush(out);
}

static int failed(const char* what, HRESULT hr)
{
    fprintf(out, "failed: %s: 0x%08lX\nend\n", what, (unsigned long)hr);
    fclose(out);
    return 3;
}

/* Without IUIAutomation (Wine 8 registers none), the flat API reaches the window's own provider
 * alone: its name, control type and automation id. */
static int walkFlat(const wchar_t* title)
{
    typedef HRESULT(WINAPI * NodeFromHandle)(HWND, HUIANODE*);
    typedef HRESULT(WINAPI * GetPropertyValue)(HUIANODE, PROPERTYID, VARIANT*);
    const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    const NodeFromHandle nodeFromHandle
        = core ? (NodeFromHandle)(void*)GetProcAddress(core, "UiaNodeFromHandle") : NULL;
    const GetPropertyValue getPropertyValue
        = core ? (GetPropertyValue)(void*)GetProcAddress(core, "UiaGetPropertyValue") : NULL;
    if (!nodeFromHandle || !getPropertyValue)
        return failed("GetProcAddress(UiaNodeFromHandle)", HRESULT_FROM_WIN32(GetLastError()));
    called("FindWindowW");
    const HWND window = FindWindowW(NULL, title);
    if (!window)
        return failed("FindWindowW", HRESULT_FROM_WIN32(GetLastError()));
    HUIANODE node = NULL;
    called("UiaNodeFromHandle");
    HRESULT hr = nodeFromHandle(window, &node);
    if (FAILED(hr))
        return failed("UiaNodeFromHandle", hr);
    static const struct {
        const char* key;
        PROPERTYID id;
    } properties[]
        = {{"name", UIA_NamePropertyId}, {"type", UIA_ControlTypePropertyId}, {"id", UIA_AutomationIdPropertyId}};
    used = 0;
    line[0] = '\0';
    add("element");
    for (int i = 0; i < 3; ++i) {
        VARIANT value;
        VariantInit(&value);
        called("UiaGetPropertyValue");
        hr = getPropertyValue(node, properties[i].id, &value);
        addField(properties[i].key);
        if (FAILED(hr)) {
            addFailure(hr);
        } else if (value.vt == VT_BSTR) {
            addText(value.bstrVal, SysStringLen(value.bstrVal));
        } else if (value.vt == VT_I4) {
            char number[16];
            snprintf(number, sizeof number, "%ld", (long)value.lVal);
            add(controlTypeName(value.lVal) ? controlTypeName(value.lVal) : number);
        }
        VariantClear(&value);
    }
    fprintf(out, "%s\nend\n", line);
    fclose(out);
    return 0;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3 || !(out = _wfopen(argv[1], L"wb")))
        return 2;
    const int focusedOnly = argc > 3 && wcscmp(argv[3], L"--focused") == 0;
    called("CoInitializeEx");
    CoInitializeEx(NULL, COINIT_MULTITHREADED);
    IUIAutomation* automation = NULL;
    called("CoCreateInstance(CLSID_CUIAutomation)");
    HRESULT hr
        = CoCreateInstance(&CLSID_CUIAutomation, NULL, CLSCTX_INPROC_SERVER, &IID_IUIAutomation, (void**)&automation);
    if (FAILED(hr)) {
        fprintf(out, "failed: CoCreateInstance(CLSID_CUIAutomation): 0x%08lX\n", (unsigned long)hr);
        if (!focusedOnly)
            return walkFlat(argv[2]);
        fputs("end\n", out);
        fclose(out);
        return 3;
    }

    IUIAutomationElement* element = NULL;
    if (focusedOnly) {
        called("GetFocusedElement");
        hr = IUIAutomation_GetFocusedElement(automation, &element);
        if (FAILED(hr) || !element)
            return failed("GetFocusedElement", hr);
        writeElement(element);
        fputs("end\n", out);
        fclose(out);
        return 0;
    }

    called("FindWindowW");
    const HWND window = FindWindowW(NULL, argv[2]);
    if (!window)
        return failed("FindWindowW", HRESULT_FROM_WIN32(GetLastError()));
    called("ElementFromHandle");
    hr = IUIAutomation_ElementFromHandle(automation, window, &element);
    if (FAILED(hr) || !element)
        return failed("ElementFromHandle", hr);
    writeElement(element);

    IUIAutomationCondition* controls = NULL;
    called("get_ControlViewCondition");
    hr = IUIAutomation_get_ControlViewCondition(automation, &controls);
    if (FAILED(hr))
        return failed("get_ControlViewCondition", hr);
    IUIAutomationElementArray* found = NULL;
    called("FindAll(TreeScope_Descendants)");
    hr = IUIAutomationElement_FindAll(element, TreeScope_Descendants, controls, &found);
    if (FAILED(hr) || !found)
        return failed("FindAll(TreeScope_Descendants)", hr);
    int count = 0;
    IUIAutomationElementArray_get_Length(found, &count);
    for (int i = 0; i < count; ++i) {
        IUIAutomationElement* each = NULL;
        called("GetElement");
        if (SUCCEEDED(IUIAutomationElementArray_GetElement(found, i, &each)) && each) {
            writeElement(each);
            IUIAutomationElement_Release(each);
        }
    }
    fputs("end\n", out);
    fclose(out);
    return 0;
}

// The yardstick of the start-up benchmark: the least a Windows program does
// to show a window (register a class, create, show, run the message loop),
// built with the same compiler and link options as karvelo.exe.
//
// Built a second time with MINIMAL_COMMON_CONTROLS: the same window in a
// program that uses the common controls as karvelo.exe does (their version 6
// by the program's manifest, loaded and initialised), which shows what the
// common controls' own start costs. And a third time with
// MINIMAL_CHILD_WINDOWS besides: that window also holds the child windows of
// karvelo.exe's main window, of the same classes and styles, bare (no font,
// no subclassing, no text, no columns): the least a window of that makeup
// takes to show.
#include <windows.h>
#ifdef MINIMAL_COMMON_CONTROLS
#include <commctrl.h>
#endif

namespace {
LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#ifdef MINIMAL_COMMON_CONTROLS
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
#endif
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"MinimalWindow";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"MinimalWindow", L"Minimal", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 554,
                                549, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
#ifdef MINIMAL_CHILD_WINDOWS
    struct Kind {
        const wchar_t* cls;
        DWORD style, exStyle;
        int count;
    };
    const Kind kinds[] = {
        {L"STATIC", SS_NOTIFY | SS_NOPREFIX | SS_CENTERIMAGE, 0, 11},                // labels
        {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 15},                // spin edits
        {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 3},                 // notes
        {L"EDIT", WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE, 1},  // command box
        {L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, 1},
        {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, 2},
        {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, 5},
        {L"MinimalWindow", 0, 0, 1},  // splitter
        {WC_LISTVIEWW, WS_TABSTOP | LVS_REPORT, WS_EX_CLIENTEDGE, 1},
    };
    int n = 0;
    for (const Kind& k : kinds)
        for (int i = 0; i < k.count; ++i, ++n)
            CreateWindowExW(k.exStyle, k.cls, L"", WS_CHILD | WS_VISIBLE | k.style, (n % 5) * 100, (n / 5) * 30, 90, 24,
                            hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + n)), instance, nullptr);
#endif
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

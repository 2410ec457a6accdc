#include "ui/application.h"

#include <commctrl.h>

#include "text/codepage.h"
#include "ui/error_text.h"
#include "ui/form.h"
#include "ui/keys.h"

namespace karvelo::ui {

namespace {
std::string& TitleStorage() {
    static std::string title = "Karvelo";
    return title;
}
HCURSOR g_appCursor = nullptr;

// The form a keyboard message belongs to, for dialog-style navigation.
HWND NavigationRoot(const MSG& msg) {
    if (!msg.hwnd) return nullptr;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    return dynamic_cast<Form*>(Window::FromHandle(root)) ? root : nullptr;
}

// The key of the last shortcut that acted, which may still be held down.
WPARAM g_shortcutKey = 0;

// The shortcuts of the form's menu bar come before its keyboard navigation.
// A key held down repeats its key-down (bit 30 set): the repeats of a
// shortcut choose its item again only when it is made to repeat, and
// otherwise go nowhere (not into the box that has the focus either).
bool Shortcut(HWND root, MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    auto* form = dynamic_cast<Form*>(Window::FromHandle(root));
    if (!form || !form->Accelerators()) return false;
    if (IsRepeat(msg.lParam) && msg.wParam == g_shortcutKey) {
        if (form->RepeatingAccelerators()) TranslateAcceleratorW(root, form->RepeatingAccelerators(), &msg);
        return true;
    }
    const bool acted = TranslateAcceleratorW(root, form->Accelerators(), &msg) != 0;
    g_shortcutKey = acted ? msg.wParam : 0;
    return acted;
}
}  // namespace

bool RunningUnderWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

UiFont ChooseUiFont() {
    if (RunningUnderWine()) return UiFont{L"MS PGothic", SHIFTJIS_CHARSET};
    return UiFont{L"Tahoma", DEFAULT_CHARSET};
}

void SetApplicationTitle(std::string_view sjis) { TitleStorage() = std::string(sjis); }
std::string ApplicationTitle() { return TitleStorage(); }

void InitControls() {
    static bool done = false;
    if (done) return;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                             ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    done = true;
}

void InitRichEdit() {
    // Rich edit 4.1 ("RICHEDIT50W") lives in Msftedit.dll, which takes a
    // while to load: only the windows that have one pay for it. It stays
    // loaded for the life of the process.
    static const bool loaded = LoadLibraryW(L"Msftedit.dll") != nullptr;
    (void)loaded;
}

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) return static_cast<int>(msg.wParam);
        if (r == -1) return 1;
        HWND root = NavigationRoot(msg);
        if (root && (Shortcut(root, msg) || IsDialogMessageW(root, &msg))) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpOneMessage(HWND dialog, bool& quit, int& quitCode) {
    MSG msg;
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) {
        quit = true;
        quitCode = static_cast<int>(msg.wParam);
        return false;
    }
    if (r == -1) return false;
    HWND root = NavigationRoot(msg);
    if (!root) root = dialog;
    if (root && (Shortcut(root, msg) || IsDialogMessageW(root, &msg))) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

HWND BoxOwner(HWND window) {
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (root && IsWindowVisible(root) && IsWindowEnabled(root)) return root;
    // A message handled by a window behind a modal dialog (a timer, a
    // message posted earlier), or by a hidden one: the box goes to the
    // window the user is in.
    return GetActiveWindow();
}

int MessageBoxSjis(HWND owner, std::string_view text, std::string_view caption, UINT flags) {
    owner = owner ? BoxOwner(owner) : GetActiveWindow();
    return MessageBoxW(owner, text::SjisToWide(text).c_str(), text::SjisToWide(caption).c_str(), flags);
}

int MessageBoxSjis(HWND owner, std::string_view text, UINT flags) {
    return MessageBoxSjis(owner, text, ApplicationTitle(), flags);
}

void ShowErrorBox(HWND window, std::string_view sjisMessage) {
    try {
        MessageBoxSjis(window, ErrorBoxText(sjisMessage), MB_OK | MB_ICONERROR);
    } catch (...) {
        // Out of memory while forming the text: say what can be said.
        MessageBoxW(window ? BoxOwner(window) : GetActiveWindow(), L"Error", L"Karvelo", MB_OK | MB_ICONERROR);
    }
}

void ShowCurrentExceptionBox(HWND window) noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        ShowErrorBox(window, e.what());
    } catch (...) {
        ShowErrorBox(window, "Unknown exception");
    }
}

void SetApplicationCursor(LPCWSTR standardCursor) {
    g_appCursor = standardCursor ? LoadCursorW(nullptr, standardCursor) : nullptr;
    if (g_appCursor) {
        SetCursor(g_appCursor);
    } else {
        // Let the window under the pointer choose its own cursor again now,
        // not only at the next mouse move.
        POINT pt;
        GetCursorPos(&pt);
        HWND w = WindowFromPoint(pt);
        if (w && GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) {
            LRESULT hit = SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
            SendMessageW(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(LOWORD(hit), WM_MOUSEMOVE));
        }
    }
}

void ResetApplicationCursor() { SetApplicationCursor(nullptr); }

HCURSOR ApplicationCursor() { return g_appCursor; }

bool ApplyApplicationCursor() {
    if (!g_appCursor) return false;
    SetCursor(g_appCursor);
    return true;
}

std::wstring ExecutablePath() {
    // GetModuleFileNameW truncates silently; grow until the path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

}  // namespace karvelo::ui

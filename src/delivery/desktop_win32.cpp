#include "delivery/desktop_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "text/codepage.h"
#include "text/error.h"

namespace karvelo::delivery {

namespace {

HWND ToHwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }
WindowHandle FromHwnd(HWND h) { return reinterpret_cast<WindowHandle>(h); }

// psapi.dll is loaded on first use and kept for the life of the process. If
// it cannot be loaded, every executable name reads as empty.
struct Psapi {
    using EnumProcessModulesFn = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, LPDWORD);
    using GetModuleBaseNameWFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);
    EnumProcessModulesFn enumProcessModules = nullptr;
    GetModuleBaseNameWFn getModuleBaseNameW = nullptr;

    Psapi() {
        HMODULE lib = LoadLibraryW(L"psapi.dll");
        if (!lib) return;
        enumProcessModules =
            reinterpret_cast<EnumProcessModulesFn>(reinterpret_cast<void*>(GetProcAddress(lib, "EnumProcessModules")));
        getModuleBaseNameW =
            reinterpret_cast<GetModuleBaseNameWFn>(reinterpret_cast<void*>(GetProcAddress(lib, "GetModuleBaseNameW")));
        if (!enumProcessModules || !getModuleBaseNameW) enumProcessModules = nullptr, getModuleBaseNameW = nullptr;
    }
    static const Psapi& Get() {
        static const Psapi psapi;
        return psapi;
    }
};

// dwmapi.dll, loaded on first use and kept: only for whether the compositor
// hides a window ("cloaked": suspended store apps, windows of other virtual
// desktops report themselves visible). Without it no window is cloaked.
struct Dwmapi {
    using GetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
    GetWindowAttributeFn getWindowAttribute = nullptr;

    Dwmapi() {
        HMODULE lib = LoadLibraryW(L"dwmapi.dll");
        if (!lib) return;
        getWindowAttribute = reinterpret_cast<GetWindowAttributeFn>(
            reinterpret_cast<void*>(GetProcAddress(lib, "DwmGetWindowAttribute")));
    }
    static const Dwmapi& Get() {
        static const Dwmapi dwmapi;
        return dwmapi;
    }
    bool Cloaked(HWND hwnd) const {
        constexpr DWORD kDwmwaCloaked = 14;  // DWMWA_CLOAKED
        DWORD cloaked = 0;
        return getWindowAttribute && SUCCEEDED(getWindowAttribute(hwnd, kDwmwaCloaked, &cloaked, sizeof cloaked)) &&
               cloaked != 0;
    }
};

// SendMessage with a bound: a window of another program that does not
// answer within kAnswerTimeoutMs gives an empty optional instead of freezing
// this thread for good. SMTO_ABORTIFHUNG returns at once for a window that
// Windows already counts as hung.
std::optional<LRESULT> SendBounded(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &result))
        return std::nullopt;
    return static_cast<LRESULT>(result);
}

class ProcessHandle {
public:
    explicit ProcessHandle(HANDLE h) : h_(h) {}
    ~ProcessHandle() {
        if (h_) CloseHandle(h_);
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool open() const { return open_; }

private:
    bool open_;
};

// Global memory for the clipboard; freed unless the clipboard took it.
class GlobalBlock {
public:
    GlobalBlock(const void* data, std::size_t size) : h_(GlobalAlloc(GMEM_MOVEABLE, size)) {
        if (!h_) return;
        void* p = GlobalLock(h_);
        if (!p) {
            GlobalFree(h_);
            h_ = nullptr;
            return;
        }
        std::memcpy(p, data, size);
        GlobalUnlock(h_);
    }
    ~GlobalBlock() {
        if (h_) GlobalFree(h_);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    bool PlaceOnClipboard(UINT format) {
        if (!h_ || !SetClipboardData(format, h_)) return false;
        h_ = nullptr;  // owned by the clipboard now
        return true;
    }

private:
    HGLOBAL h_;
};

const char* const kClipboardMessage = "クリップボードを開くことができません";

}  // namespace

Win32Desktop::~Win32Desktop() {
    if (clipboardOwner_) DestroyWindow(ToHwnd(clipboardOwner_));
}

std::vector<WindowHandle> Win32Desktop::TopLevelWindows() {
    std::vector<WindowHandle> windows;
    EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            reinterpret_cast<std::vector<WindowHandle>*>(lParam)->push_back(FromHwnd(hwnd));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::string Win32Desktop::ExeBaseName(WindowHandle window) {
    const Psapi& psapi = Psapi::Get();
    if (!psapi.enumProcessModules) return {};
    DWORD pid = 0;
    GetWindowThreadProcessId(ToHwnd(window), &pid);
    if (pid == 0) return {};
    ProcessHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process.get()) return {};
    // Room for one module: the first is the executable itself.
    HMODULE module = nullptr;
    DWORD needed = 0;
    if (!psapi.enumProcessModules(process.get(), &module, sizeof(module), &needed)) return {};
    wchar_t name[MAX_PATH] = {};
    if (psapi.getModuleBaseNameW(process.get(), module, name, MAX_PATH) == 0) return {};
    return text::WideToSjis(std::wstring_view(name, wcsnlen(name, MAX_PATH)));
}

WindowHandle Win32Desktop::FirstChild(WindowHandle window) { return FromHwnd(GetWindow(ToHwnd(window), GW_CHILD)); }

WindowHandle Win32Desktop::NextSibling(WindowHandle window) { return FromHwnd(GetWindow(ToHwnd(window), GW_HWNDNEXT)); }

bool Win32Desktop::WindowExists(WindowHandle window) { return IsWindow(ToHwnd(window)) != FALSE; }

ProcessId Win32Desktop::ProcessOf(WindowHandle window) {
    DWORD pid = 0;
    if (!GetWindowThreadProcessId(ToHwnd(window), &pid)) return 0;
    return pid;
}

ProcessId Win32Desktop::OwnProcess() { return GetCurrentProcessId(); }

bool Win32Desktop::ShownToUser(WindowHandle window) {
    HWND hwnd = ToHwnd(window);
    if (!IsWindowVisible(hwnd)) return false;
    LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if ((ex & WS_EX_TOOLWINDOW) && !(ex & WS_EX_APPWINDOW)) return false;
    return !Dwmapi::Get().Cloaked(hwnd);
}

std::optional<std::string> Win32Desktop::WindowTitle(WindowHandle window) {
    // WM_GETTEXT rather than GetWindowText: the answer tells whether the
    // window's program still processes its messages. 255 UTF-16 units give
    // at least 255 Shift-JIS bytes.
    HWND hwnd = ToHwnd(window);
    wchar_t title[256] = {};
    std::optional<LRESULT> n = SendBounded(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(title));
    if (!n) {
        if (IsWindow(hwnd)) return std::nullopt;
        return std::string();
    }
    if (*n <= 0) return std::string();
    std::size_t len = wcsnlen(title, std::min<std::size_t>(static_cast<std::size_t>(*n), 255));
    return text::WideToSjis(std::wstring_view(title, len));
}

bool Win32Desktop::Answers(WindowHandle window) { return SendBounded(ToHwnd(window), WM_NULL, 0, 0).has_value(); }

void Win32Desktop::Restore(WindowHandle window) {
    // Async: ShowWindow on another program's window waits for that program.
    HWND hwnd = ToHwnd(window);
    if (IsIconic(hwnd)) ShowWindowAsync(hwnd, SW_RESTORE);
}

bool Win32Desktop::BringToFront(WindowHandle window) {
    HWND hwnd = ToHwnd(window);
    SetForegroundWindow(hwnd);
    // Activating another process's window completes asynchronously (under
    // Wine through the X server): key strokes synthesised before the switch
    // is through land in the window that had the focus. Wait for it, bounded.
    const ULONGLONG deadline = GetTickCount64() + kAnswerTimeoutMs;
    for (;;) {
        if (GetForegroundWindow() == hwnd) {
            // The window is in front as soon as the system says so, but its
            // thread takes the activation later, as a message, and only then
            // gives its input box the focus; keys before that reach no box.
            // Messages sent to a thread are handled in order, so once a
            // message sent now is answered the activation has been handled.
            if (!SendBounded(hwnd, WM_NULL, 0, 0)) return false;
            // While it waited for the answer, this thread handled what the X
            // server reported late of its own windows: under Wine, the focus
            // one of them was given just before takes the front back.
            if (GetForegroundWindow() == hwnd) return true;
            SetForegroundWindow(hwnd);
        }
        if (GetTickCount64() >= deadline) return false;
        Sleep(10);
    }
}

bool Win32Desktop::InFront(WindowHandle window) { return GetForegroundWindow() == ToHwnd(window); }

std::optional<std::string> Win32Desktop::ControlText(WindowHandle control, std::size_t maxBytes) {
    // maxBytes UTF-16 units give at least maxBytes Shift-JIS bytes. Wide
    // messages: an ANSI WM_GETTEXT would be converted with the system code
    // page and lose Japanese on a non-Japanese Windows.
    HWND hwnd = ToHwnd(control);
    std::wstring buffer(maxBytes + 1, L'\0');
    std::optional<LRESULT> n =
        SendBounded(hwnd, WM_GETTEXT, static_cast<WPARAM>(buffer.size()), reinterpret_cast<LPARAM>(buffer.data()));
    if (!n) {
        if (IsWindow(hwnd)) return std::nullopt;
        return std::string();  // no control: nothing to read
    }
    if (*n <= 0) return std::string();
    std::size_t len = wcsnlen(buffer.data(), std::min(static_cast<std::size_t>(*n), maxBytes));
    return text::WideToSjis(std::wstring_view(buffer.data(), len));
}

bool Win32Desktop::SetControlText(WindowHandle control, const std::string& text) {
    HWND hwnd = ToHwnd(control);
    std::wstring wide = text::SjisToWide(text);
    if (SendBounded(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()))) return true;
    return !IsWindow(hwnd);  // a control that has gone takes nothing, but did not hang
}

void Win32Desktop::KeyEvent(std::uint8_t vk, bool up) {
    DWORD flags = up ? KEYEVENTF_KEYUP : 0;
    BYTE scan = 0;
    // The system tells the right-hand Shift from the left one by its scan
    // code, and the right-hand Ctrl by the extended flag, not by the key.
    if (vk == kVkRShift) scan = 0x36;
    if (vk == kVkRControl) flags |= KEYEVENTF_EXTENDEDKEY;
    keybd_event(vk, scan, flags, 0);
}

bool Win32Desktop::KeyHeld(std::uint8_t vk) { return GetAsyncKeyState(vk) < 0; }

void Win32Desktop::SetClipboardText(const std::string& text) {
    if (!clipboardOwner_) {
        clipboardOwner_ = FromHwnd(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                                   GetModuleHandleW(nullptr), nullptr));
    }
    OpenedClipboard clipboard(ToHwnd(clipboardOwner_));
    if (!clipboard.open()) throw ClipboardError(kClipboardMessage);
    EmptyClipboard();
    // Both forms, each placed explicitly: a pasting program then never gets a
    // conversion through the system's ANSI code page, which garbles Japanese
    // where that code page is not 932. CF_TEXT keeps the Shift-JIS bytes.
    std::wstring wide = text::SjisToWide(text);
    GlobalBlock unicode(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    GlobalBlock ansi(text.c_str(), text.size() + 1);
    // A clipboard left without the text would make Ctrl+V paste stale data.
    if (!unicode.PlaceOnClipboard(CF_UNICODETEXT) || !ansi.PlaceOnClipboard(CF_TEXT))
        throw ClipboardError(kClipboardMessage);
}

}  // namespace karvelo::delivery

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
        enumProcessModules = reinterpret_cast<EnumProcessModulesFn>(
            reinterpret_cast<void*>(GetProcAddress(lib, "EnumProcessModules")));
        getModuleBaseNameW = reinterpret_cast<GetModuleBaseNameWFn>(
            reinterpret_cast<void*>(GetProcAddress(lib, "GetModuleBaseNameW")));
        if (!enumProcessModules || !getModuleBaseNameW) enumProcessModules = nullptr, getModuleBaseNameW = nullptr;
    }
    static const Psapi& Get() {
        static const Psapi psapi;
        return psapi;
    }
};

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

WindowHandle Win32Desktop::FirstChild(WindowHandle window) {
    return FromHwnd(GetWindow(ToHwnd(window), GW_CHILD));
}

WindowHandle Win32Desktop::NextSibling(WindowHandle window) {
    return FromHwnd(GetWindow(ToHwnd(window), GW_HWNDNEXT));
}

bool Win32Desktop::WindowExists(WindowHandle window) { return IsWindow(ToHwnd(window)) != FALSE; }

std::string Win32Desktop::WindowTitle(WindowHandle window) {
    // 255 UTF-16 units give at least 255 Shift-JIS bytes.
    wchar_t title[256] = {};
    int n = GetWindowTextW(ToHwnd(window), title, 256);
    if (n <= 0) return {};
    return text::WideToSjis(std::wstring_view(title, static_cast<std::size_t>(n)));
}

void Win32Desktop::BringToFront(WindowHandle window) {
    HWND hwnd = ToHwnd(window);
    SetForegroundWindow(hwnd);
    // Activating another process's window completes asynchronously (under
    // Wine through the X server): key strokes synthesised before the switch
    // is through land in the window that had the focus. Wait for it, briefly
    // and bounded; a window that never comes to the front costs half a second.
    for (int i = 0; i < 50 && GetForegroundWindow() != hwnd; ++i) Sleep(10);
}

std::string Win32Desktop::ControlText(WindowHandle control, std::size_t maxBytes) {
    // maxBytes UTF-16 units give at least maxBytes Shift-JIS bytes. Wide
    // messages: an ANSI WM_GETTEXT would be converted with the system code
    // page and lose Japanese on a non-Japanese Windows.
    std::wstring buffer(maxBytes + 1, L'\0');
    LRESULT n = SendMessageW(ToHwnd(control), WM_GETTEXT, static_cast<WPARAM>(buffer.size()),
                             reinterpret_cast<LPARAM>(buffer.data()));
    if (n <= 0) return {};
    std::size_t len = wcsnlen(buffer.data(), std::min(static_cast<std::size_t>(n), maxBytes));
    return text::WideToSjis(std::wstring_view(buffer.data(), len));
}

void Win32Desktop::SetControlText(WindowHandle control, const std::string& text) {
    std::wstring wide = text::SjisToWide(text);
    SendMessageW(ToHwnd(control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Win32Desktop::KeyEvent(std::uint8_t vk, bool up) { keybd_event(vk, 0, up ? KEYEVENTF_KEYUP : 0, 0); }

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

#pragma once
// A small top-level window for the control tests that reflects WM_COMMAND and
// WM_NOTIFY back to the child that sent them, as the program's own windows do,
// and a few helpers to look at what the user would see.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "../wait_until.h"
#include "ui/application.h"
#include "ui/reflect.h"

namespace karvelo::test {

inline void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Handles what is queued as the program's message loop does: the menu bar's
// shortcuts and the keyboard navigation of the form a message belongs to.
inline void PumpAsTheProgram() {
    MSG m;
    bool quit = false;
    int code = 0;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        if (m.message == WM_QUIT) return;  // left for whoever ends the loop
        karvelo::ui::PumpOneMessage(nullptr, quit, code);
    }
}

// Handles what the X server has told this thread's windows so far. Under
// Wine a window of another program that was activated just before (a chat
// client that took a send) takes the X focus from this program's windows:
// the event comes late, and one handled after this program's window has
// come back to the front would set the front to the desktop (Wine takes a
// focus lost to another program for the user's doing). Asking for the
// pointer's place is a round trip on this thread's connection (Wine asks the
// X server when the pointer has not moved in the last 100 ms): every event
// sent before it has come, and the pump handles it while the other window
// is still in front. The other program must have had its request done first
// (the stand-in client does so as it is activated).
inline void SettleFocusEvents() {
    POINT p;
    GetCursorPos(&p);
    // A wait, even of no time, is where Wine handles what X sent.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
    PumpAsTheProgram();
}

inline std::wstring TextOf(HWND hwnd) {
    int n = GetWindowTextLengthW(hwnd);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

// A child's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline bool SetClipboardText(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = false;
    if (mem) {
        memcpy(GlobalLock(mem), text.c_str(), bytes);
        GlobalUnlock(mem);
        ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
        if (!ok) GlobalFree(mem);
    }
    CloseClipboard();
    return ok;
}

inline std::wstring ClipboardText(HWND owner) {
    std::wstring out;
    if (!OpenClipboard(owner)) return L"<clipboard busy>";
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
            out = p;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return out;
}

namespace input_detail {

inline thread_local int g_taken = 0;
inline thread_local int g_moves = 0;

// Counts the key and button messages, and apart the pointer moves, that this
// thread takes, by whatever loop.
inline LRESULT CALLBACK CountInput(int code, WPARAM removed, LPARAM lParam) {
    if (code == HC_ACTION && removed == PM_REMOVE) {
        const UINT m = reinterpret_cast<const MSG*>(lParam)->message;
        if ((m >= WM_KEYDOWN && m <= WM_SYSKEYUP && m != WM_CHAR && m != WM_DEADCHAR && m != WM_SYSCHAR &&
             m != WM_SYSDEADCHAR) ||
            (m >= WM_LBUTTONDOWN && m <= WM_MOUSELAST) || (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK))
            ++g_taken;
        else if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) ++g_moves;
    }
    return CallNextHookEx(nullptr, code, removed, lParam);
}

// Whether the pointer's move to `at` comes to a window of this thread as a
// message: to the window that has captured the pointer, or else the one
// under it.
inline bool MoveComesHere(POINT at) {
    HWND target = GetCapture();
    if (!target) target = WindowFromPoint(at);
    return target && GetWindowThreadProcessId(target, nullptr) == GetCurrentThreadId();
}

}  // namespace input_detail

// Real input through the system's input queue, then the messages it causes.
// The system passes the input on in its own time, which a loaded machine
// stretches: the messages are handled until each key and button event sent
// has come as a message, and a pointer move when `awaitMove` says it comes
// here, then what handling them posted. Bounded, for input that goes
// elsewhere.
inline void SendInputs(INPUT* inputs, UINT n, bool awaitMove = false, void (*pump)() = Pump) {
    int expected = 0;
    for (UINT i = 0; i < n; ++i) {
        const bool key = inputs[i].type == INPUT_KEYBOARD;
        const bool button = inputs[i].type == INPUT_MOUSE &&
                            (inputs[i].mi.dwFlags &
                             (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP |
                              MOUSEEVENTF_MIDDLEDOWN | MOUSEEVENTF_MIDDLEUP | MOUSEEVENTF_WHEEL));
        if (key || button) ++expected;
    }
    HHOOK hook = expected || awaitMove
                     ? SetWindowsHookExW(WH_GETMESSAGE, &input_detail::CountInput, nullptr, GetCurrentThreadId())
                     : nullptr;
    input_detail::g_taken = 0;
    input_detail::g_moves = 0;
    SendInput(n, inputs, sizeof(INPUT));
    const ULONGLONG deadline = GetTickCount64() + karvelo::testing::kPatienceMs;
    while (hook && (input_detail::g_taken < expected || (awaitMove && input_detail::g_moves == 0)) &&
           GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        pump();
    }
    if (hook) UnhookWindowsHookEx(hook);
    // Handling the input posted what it causes (characters, notifications).
    pump();
}

// PumpUntil, the messages handled as the program's message loop does.
template <class Holds>
bool PumpAsTheProgramUntil(Holds holds) {
    return karvelo::testing::wait_detail::Poll(holds, karvelo::testing::kPatienceMs, [] {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        PumpAsTheProgram();
    });
}

inline INPUT KeyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// A key pressed and released while the modifiers (VK_SHIFT, VK_CONTROL) are
// held.
inline std::vector<INPUT> Chord(std::initializer_list<WORD> modifiers, WORD vk) {
    std::vector<INPUT> in;
    for (WORD m : modifiers) in.push_back(KeyInput(m, false));
    in.push_back(KeyInput(vk, false));
    in.push_back(KeyInput(vk, true));
    for (WORD m : modifiers) in.push_back(KeyInput(m, true));
    return in;
}

// Characters typed as an input method hands them over.
inline std::vector<INPUT> Typed(const std::wstring& text) {
    std::vector<INPUT> in;
    for (wchar_t c : text) {
        for (bool up : {false, true}) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wScan = c;
            i.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            in.push_back(i);
        }
    }
    return in;
}

inline void PressKey(WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInputs(in, 2);
}

inline void MouseTo(int screenX, int screenY) {
    POINT from{};
    GetCursorPos(&from);
    SetCursorPos(screenX, screenY);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_MOVE;  // a zero move: the pointer is already there
    // A pointer that stays where it was need not come as a message.
    const POINT to{screenX, screenY};
    const bool moved = from.x != to.x || from.y != to.y;
    SendInputs(&in, 1, moved && input_detail::MoveComesHere(to));
}

// A mouse input at a point of the screen, whatever the pointer's place then:
// a press and a release made of these land where they are meant to, also in
// another program's window, which this process cannot wait for. (With the
// pointer put there first and a zero move, the X server's late report of an
// earlier place could move it back between the two: a click on the window
// shown just now went to a button of the one before, as a double-click.)
inline INPUT MouseInputAt(POINT screen, DWORD flags) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = (std::clamp(static_cast<int>(screen.x), 0, w - 1) * 65536 + w / 2) / w;
    in.mi.dy = (std::clamp(static_cast<int>(screen.y), 0, h - 1) * 65536 + h / 2) / h;
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

inline void MouseButton(bool down) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInputs(&in, 1);
}

inline void ClickAt(int screenX, int screenY) {
    MouseTo(screenX, screenY);
    MouseButton(true);
    MouseButton(false);
}

class ReflectingParent {
public:
    ReflectingParent() = default;
    ~ReflectingParent() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    ReflectingParent(const ReflectingParent&) = delete;
    ReflectingParent& operator=(const ReflectingParent&) = delete;

    bool Create(bool visible = true) {
        static const ATOM atom = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = &Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            wc.lpszClassName = L"KarveloControlsTestParent";
            return RegisterClassExW(&wc);
        }();
        if (!atom) return false;
        hwnd_ = CreateWindowExW(0, L"KarveloControlsTestParent", L"controls test",
                                WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 100, 100, 400, 200, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        if (!hwnd_) return false;
        if (visible) SetForegroundWindow(hwnd_);
        UpdateWindow(hwnd_);
        Pump();
        return true;
    }
    HWND Handle() const { return hwnd_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_COMMAND && lParam) {
            SendMessageW(reinterpret_cast<HWND>(lParam), ui::kReflectedCommand, wParam, lParam);
            return 0;
        }
        if (msg == WM_NOTIFY && lParam) {
            const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
            return SendMessageW(h->hwndFrom, ui::kReflectedNotify, wParam, lParam);
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
};

// One visible parent for all the tests of a program. Wine under a bare X
// server takes two seconds to hide or destroy a visible top-level window (it
// waits for an unmap that no window manager confirms), so the tests create
// and destroy only children. Never destroyed: the process end takes it.
inline HWND SharedParent() {
    static ReflectingParent* parent = [] {
        auto* p = new ReflectingParent;
        p->Create();
        return p;
    }();
    return parent->Handle();
}

}  // namespace karvelo::test

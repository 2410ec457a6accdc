#pragma once
// Test helper: from a second thread, waits for a message box (or any other
// window of a given class) with a given title, reads what it shows and
// presses one of its buttons or closes it. The thread that opened the box is
// stuck in the box's own message loop meanwhile, so the test cannot do this
// itself.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../wait_until.h"
#include "posted_messages.h"

namespace karvelo::testing {

struct SeenBox {
    bool found = false;
    std::wstring title;
    std::vector<std::wstring> texts;  // texts of its static controls, in Z order
    HICON icon = nullptr;             // the icon it shows, null when none
    std::vector<std::wstring> buttons;
};

inline std::wstring WindowTextOf(HWND h) {
    wchar_t buf[2048];
    int n = GetWindowTextW(h, buf, 2048);
    return std::wstring(buf, static_cast<size_t>(n > 0 ? n : 0));
}

// What the watcher does to the window it found.
inline constexpr int kCloseWindow = -1;  // WM_CLOSE, as the close box does
inline constexpr int kLeaveAlone = 0;

class BoxWatcher {
public:
    // button: the control id to press (IDOK, IDYES...), kCloseWindow or
    // kLeaveAlone. An empty title matches any window of the class that
    // belongs to this process.
    explicit BoxWatcher(std::wstring title, int button = IDOK,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(kPatienceMs),
                        std::wstring className = L"#32770")
        : title_(std::move(title)), className_(std::move(className)), button_(button), timeout_(timeout) {
        thread_ = std::thread([this] { Run(); });
    }
    // Runs `act` on the window found (from the watcher's thread) instead of
    // pressing a button.
    BoxWatcher(std::wstring title, std::wstring className, std::function<void(HWND)> act,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(kPatienceMs))
        : title_(std::move(title)),
          className_(std::move(className)),
          button_(kLeaveAlone),
          timeout_(timeout),
          act_(std::move(act)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~BoxWatcher() {
        if (thread_.joinable()) thread_.join();
    }
    // Waits for the watcher to finish and returns what it saw.
    SeenBox Result() {
        if (thread_.joinable()) thread_.join();
        return seen_;
    }

private:
    void Run() {
        auto deadline = std::chrono::steady_clock::now() + timeout_;
        HWND box = nullptr;
        while (!box && std::chrono::steady_clock::now() < deadline) {
            box = Find();
            if (!box) Sleep(20);
        }
        if (!box) return;
        // A dialog box's controls are made before it shows; once its thread
        // takes posted messages, it is in the box's own loop with all of them
        // there. (A menu is left alone: what is posted to it waits in the
        // queue for the menu's loop, and a marker there can end the menu.)
        if (className_ == L"#32770") WaitForPostedMessages(box);
        seen_.found = true;
        seen_.title = WindowTextOf(box);
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            wchar_t cls[64] = {};
            GetClassNameW(c, cls, 64);
            LONG style = GetWindowLongW(c, GWL_STYLE);
            if (lstrcmpiW(cls, L"Static") == 0) {
                if ((style & SS_TYPEMASK) == SS_ICON) {
                    seen_.icon = reinterpret_cast<HICON>(SendMessageW(c, STM_GETICON, 0, 0));
                } else {
                    std::wstring t = WindowTextOf(c);
                    if (!t.empty()) seen_.texts.push_back(t);
                }
            } else if (lstrcmpiW(cls, L"Button") == 0) {
                seen_.buttons.push_back(WindowTextOf(c));
            }
        }
        if (act_) {
            act_(box);
        } else if (button_ == kCloseWindow) {
            PostMessageW(box, WM_CLOSE, 0, 0);
        } else if (button_ != kLeaveAlone) {
            HWND control = GetDlgItem(box, button_);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        }
    }

    HWND Find() const {
        struct Search {
            const BoxWatcher* self;
            HWND found;
        } search{this, nullptr};
        EnumWindows(
            [](HWND h, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                DWORD pid = 0;
                GetWindowThreadProcessId(h, &pid);
                wchar_t cls[128] = {};
                GetClassNameW(h, cls, 128);
                if (pid != GetCurrentProcessId() || !IsWindowVisible(h) || s->self->className_ != cls) return TRUE;
                if (!s->self->title_.empty() && WindowTextOf(h) != s->self->title_) return TRUE;
                s->found = h;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    std::wstring title_;
    std::wstring className_;
    int button_;
    std::chrono::milliseconds timeout_;
    std::function<void(HWND)> act_;
    SeenBox seen_;
    std::thread thread_;
};

// Processes the messages waiting in this thread's queue.
inline void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace karvelo::testing

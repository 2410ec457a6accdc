#pragma once
// Test helper for the editor dialogs: runs a dialog's modal Execute on the
// test thread while a second thread plays the user, who reads what the
// dialog shows and types, ticks and clicks through window messages. The
// dialog's thread handles those messages in its own modal loop, so a sent
// message has taken effect when SendMessage returns.
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../read_bytes.h"
#include "../ui/posted_messages.h"
#include "../wait_until.h"

namespace karvelo::dialogtest {

inline std::wstring TextOf(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

// A child's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
inline bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

using testfiles::ReadBytes;

inline bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The message box the thread has made: the one it shows now, or with
// `shownOnly` false also one made and not yet shown.
inline HWND MessageBoxOf(DWORD thread, bool shownOnly) {
    struct Search {
        bool shownOnly;
        HWND found = nullptr;
    } search{shownOnly};
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t cls[16] = {};
            GetClassNameW(w, cls, 16);
            if (std::wstring(cls) != L"#32770" || (s->shownOnly && !IsWindowVisible(w))) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The message box the thread shows now, if any.
inline HWND ShownMessageBox(DWORD thread) { return MessageBoxOf(thread, true); }

// Runs `execute` (the dialog's Execute) on this thread; `user` runs on a
// second thread once `dialog` shows. The user must close the dialog; should
// it not (a test that fails), then after a while, until it has closed, the
// message boxes the dialog's thread shows are closed and `giveUp` is called
// (by default the dialog is sent WM_CLOSE), so that the test ends. This
// thread keeps handling messages until the user is done, since the user may
// still be sending some after the dialog has closed; an exception from
// `execute` reaches the caller then.
template <typename Execute>
auto RunModal(HWND dialog, Execute execute, const std::function<void()>& user, bool* shown = nullptr,
              const std::function<void()>& giveUp = {}) {
    std::atomic<bool> done{false}, seen{false}, finished{false};
    const DWORD thread = GetCurrentThreadId();
    std::thread helper([&] {
        if (karvelo::testing::WaitUntil([&] { return done || IsWindowVisible(dialog); }) && !done) {
            seen = true;
            user();
        }
        if (!karvelo::testing::WaitUntil([&] { return done.load(); })) {
            // Until it has closed (15 s at most), a box the dialog's thread
            // shows is closed, and otherwise the dialog is given up, a few
            // times a second.
            karvelo::testing::WaitUntil([&] {
                if (done) return true;
                if (HWND box = ShownMessageBox(thread)) PostMessageW(box, WM_CLOSE, 0, 0);
                else if (giveUp) giveUp();
                else PostMessageW(dialog, WM_CLOSE, 0, 0);
                Sleep(100);
                return false;
            });
        }
        finished = true;
    });
    decltype(execute()) result{};
    std::exception_ptr error;
    try {
        result = execute();
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    while (!finished) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    helper.join();
    if (shown) *shown = seen;
    if (error) std::rethrow_exception(error);
    return result;
}

// The user's actions, from the helper thread.

// Clicks into a box near its top left corner, which gives it the focus.
inline void ClickInto(HWND control) {
    LPARAM at = MAKELPARAM(3, 3);
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(control, WM_LBUTTONUP, 0, at);
}

// Types text into the control, a character at a time; "\n" is the Enter key
// of a multi-line box, which comes as a key press and a character like a
// real one (a rich edit takes the press, an edit box the character).
inline void Type(HWND control, const std::wstring& text) {
    for (wchar_t c : text) {
        if (c == L'\n') {
            SendMessageW(control, WM_KEYDOWN, VK_RETURN, 0x001C0001);
            SendMessageW(control, WM_CHAR, L'\r', 0x001C0001);
            SendMessageW(control, WM_KEYUP, VK_RETURN, 0xC01C0001);
        } else {
            SendMessageW(control, WM_CHAR, c, 1);
        }
    }
}

// Selects everything in an edit box and types over it (empty: deletes it).
inline void Retype(HWND control, const std::wstring& text) {
    SendMessageW(control, EM_SETSEL, 0, -1);
    if (text.empty()) SendMessageW(control, WM_CHAR, VK_BACK, 1);
    else Type(control, text);
}

// Puts the caret after the last character.
inline void CaretToEnd(HWND control) { SendMessageW(control, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF); }

// A key pressed in the dialog: posted to the control with the focus, so that
// it passes the dialog's keyboard handling (Enter, Esc, Tab) first.
inline void PressKey(HWND dialog, UINT vk) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    HWND target = info.hwndFocus ? info.hwndFocus : dialog;
    PostMessageW(target, WM_KEYDOWN, vk, 1);
    PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
    karvelo::testing::WaitForPostedMessages(dialog);
}

// A click on a button or check box that does not close the dialog.
inline void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
// A click that closes it.
inline void ClickToClose(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// Rows of a check list box (a list view with check boxes).
inline int RowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
inline std::wstring RowText(HWND list, int row) {
    wchar_t buf[256] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = buf;
    item.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buf;
}
inline std::vector<std::wstring> Rows(HWND list) {
    std::vector<std::wstring> rows;
    for (int i = 0, n = RowCount(list); i < n; ++i) rows.push_back(RowText(list, i));
    return rows;
}
inline bool RowTicked(HWND list, int row) {
    auto state = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}
inline int RowOf(HWND list, const std::wstring& text) {
    for (int i = 0, n = RowCount(list); i < n; ++i)
        if (RowText(list, i) == text) return i;
    return -1;
}
// Clicks a row's check box with the mouse: finds the box by hit-testing the
// row and sends the button press and release there. False when the row has
// no box to click.
inline bool ClickRowBox(HWND list, int row) {
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds))) return false;
    int y = (bounds.top + bounds.bottom) / 2;
    for (int x = bounds.left; x < bounds.left + 40; ++x) {
        LVHITTESTINFO hit{};
        hit.pt = POINT{x, y};
        int index = static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (index == row && (hit.flags & LVHT_ONITEMSTATEICON)) {
            // Two pixels in, clear of the box's edge.
            LPARAM at = MAKELPARAM(x + 2, y);
            SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(list, WM_LBUTTONUP, 0, at);
            return true;
        }
    }
    return false;
}

// With KARVELO_SCREENSHOT_DIR set, saves what the screen shows of the window
// as <dir>/<name>.bmp, to look at the layout.
inline void SaveScreenshot(HWND window, const char* name) {
    const char* dir = std::getenv("KARVELO_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    // What the dialog's thread was given is handled, then it paints: the
    // paint messages are sent, so they are through when this returns.
    karvelo::testing::WaitForPostedMessages(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r{};
    GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    DWORD stride = static_cast<DWORD>((w * 3 + 3) & ~3);
    DWORD size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + size;
    std::string path = std::string(dir) + "\\" + name + ".bmp";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&fh, sizeof(fh), 1, f);
        std::fwrite(&bi.bmiHeader, sizeof(bi.bmiHeader), 1, f);
        std::fwrite(bits, 1, size, f);
        std::fclose(f);
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

}  // namespace karvelo::dialogtest

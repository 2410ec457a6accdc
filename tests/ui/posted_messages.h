#pragma once
// Test helper: waits, from another thread of this process, until a window's
// thread has taken every message posted to it so far. Posted messages are
// taken in the order they were posted, so once a marker posted after them is
// taken, a posted key press or click has been handled, whatever loop the
// thread is in (its own, a dialog's, a message box's or a menu's). This takes
// the place of a fixed pause before reading what the action changed, which
// fails when the machine is slow.
#include <windows.h>

#include "../wait_until.h"

namespace karvelo::testing {

namespace posted_detail {

inline UINT MarkerMessage() {
    static const UINT message = RegisterWindowMessageW(L"KarveloTestPostedMarker");
    return message;
}

inline LRESULT CALLBACK TakeMarker(int code, WPARAM removed, LPARAM lParam) {
    if (code == HC_ACTION && removed == PM_REMOVE) {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        if (msg->message == MarkerMessage()) {
            SetEvent(reinterpret_cast<HANDLE>(msg->lParam));
            msg->message = WM_NULL;  // the window never sees the marker
        }
    }
    return CallNextHookEx(nullptr, code, removed, lParam);
}

inline bool PostMarkerAndWait(HWND window, HANDLE taken, DWORD timeoutMs) {
    ResetEvent(taken);
    if (!PostMessageW(window, MarkerMessage(), 0, reinterpret_cast<LPARAM>(taken))) return false;
    return WaitForSingleObject(taken, timeoutMs) == WAIT_OBJECT_0;
}

}  // namespace posted_detail

// True once `window`'s thread has taken what was posted to it before the
// call, and then what handling those messages posted in turn (the marker
// goes round twice); false when the window is gone or the thread does not
// take its messages within the time given.
inline bool WaitForPostedMessages(HWND window, DWORD timeoutMs = kPatienceMs) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!thread || thread == GetCurrentThreadId()) return false;
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &posted_detail::TakeMarker, nullptr, thread);
    if (!hook) return false;
    HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool ok = taken && posted_detail::PostMarkerAndWait(window, taken, timeoutMs) &&
              posted_detail::PostMarkerAndWait(window, taken, timeoutMs);
    UnhookWindowsHookEx(hook);
    // A marker left in the queue is taken with the hook gone: the window gets
    // a message it ignores, and the event is not touched after this.
    if (taken) CloseHandle(taken);
    return ok;
}

}  // namespace karvelo::testing

#pragma once
// How long the Windows tests wait for a state to come: a window to show or
// go, a box, a key or a text to arrive, another program to answer. In the
// full run four desktops of tests and the fuzzing share two processors, and
// a state a quiet machine reaches at once can take seconds to come. A test
// that passes stops waiting the moment the state holds; only a failing one
// waits the whole time.
#include <windows.h>

namespace karvelo::testing {

inline constexpr DWORD kPatienceMs = 15000;

namespace wait_detail {

template <class Holds, class Meanwhile>
bool Poll(Holds& holds, DWORD ms, Meanwhile meanwhile) {
    const ULONGLONG deadline = GetTickCount64() + ms;
    for (;;) {
        if (holds()) return true;
        if (GetTickCount64() >= deadline) return false;
        meanwhile();
    }
}

}  // namespace wait_detail

// Polls `holds` every 20 ms until it is true or `ms` have passed; true when
// it holds. For a thread whose own windows need no service meanwhile (the
// thread that plays the user, or one that owns no window).
template <class Holds>
bool WaitUntil(Holds holds, DWORD ms = kPatienceMs) {
    return wait_detail::Poll(holds, ms, [] { Sleep(20); });
}

// The same for a thread whose windows must stay responsive meanwhile: its
// messages are handled while it waits.
template <class Holds>
bool PumpUntil(Holds holds, DWORD ms = kPatienceMs) {
    return wait_detail::Poll(holds, ms, [] {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    });
}

}  // namespace karvelo::testing

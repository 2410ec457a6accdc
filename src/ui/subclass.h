#pragma once
// Subclassing a window by putting a procedure in front of its own, with each
// window's chain kept in the process.
//
// comctl32's SetWindowSubclass keeps the chain in a window property, and
// under Wine every GetProp is a round trip to the server: the subclass
// procedure and DefSubclassProc each read it, so one message to a subclassed
// control costs some 60 µs against 1 µs for a plain one. A window with sixty
// controls, each getting a dozen messages while it is made, took tens of
// milliseconds longer to appear.
//
// User-interface thread use; the table itself is safe from any thread.
#include <windows.h>

namespace karvelo::ui {

// Gets every message of the window, with the owner given to Subclass, and
// passes on what it does not answer itself with CallOriginalProc. After it
// has handled WM_NCDESTROY the window's entry is dropped.
using SubclassHandler = LRESULT (*)(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Puts `handler` in front of the window's procedure. False when the window is
// already subclassed here or its procedure cannot be replaced.
bool Subclass(HWND hwnd, SubclassHandler handler, void* owner);

// Takes the handler out; the window's messages go straight to its own
// procedure again. Safe inside the handler, and when another subclass was put
// in front since (the handler is then only skipped). Nothing for a window
// that is not subclassed here.
void RemoveSubclass(HWND hwnd);

// The window's own procedure: where the handler passes a message on.
LRESULT CallOriginalProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace karvelo::ui

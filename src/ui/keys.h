#pragma once
// The keyboard as a control's key messages see it, shared by the controls
// that act on Enter and by the message loop's shortcut keys.
#include <windows.h>

#include <functional>

namespace karvelo::ui {

// Whether the key is down as the message being handled was sent.
inline bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

// Bit 30 of a key message: the key was down already, a repeat of a key held.
inline bool IsRepeat(LPARAM lParam) { return (lParam & (1 << 30)) != 0; }

// Enter's press in a control with an onEnter handler: Enter alone or with
// Shift reports it (shift true with Shift), once a press; Ctrl+Enter and
// Alt+Enter do not.
inline void ReportEnter(const std::function<void(bool shift)>& onEnter, LPARAM lParam) {
    if (onEnter && !IsRepeat(lParam) && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) onEnter(KeyDown(VK_SHIFT));
}

}  // namespace karvelo::ui

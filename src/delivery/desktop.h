#pragma once
// What delivery needs from the Windows desktop, and nothing more: the
// top-level windows, which process and executable own one, the walk through
// a window tree, titles, the foreground, an input control's text,
// synthesised keys and the clipboard. The logic behind it is portable and
// tested against a fake; Win32Desktop (desktop_win32.h) is the real thing.
//
// Every text crossing this interface is Shift-JIS bytes; the real adapter
// converts to and from UTF-16 with code page 932 so that Japanese survives on
// a Windows whose ANSI code page is not 932.
//
// A message to another program's window waits at most kAnswerTimeoutMs: a
// program that has stopped processing its messages must never freeze
// Karvelo. Such a call reports "no answer" (false or an empty optional).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karvelo::delivery {

// A window handle as an opaque number; 0 is "no window".
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNoWindow = 0;

// A process id; 0 is "no process".
using ProcessId = std::uint32_t;

// How long a message to another program's window may take before that
// program counts as not answering; also how long a window may take to come
// to the front. A program that works answers in milliseconds.
inline constexpr unsigned kAnswerTimeoutMs = 1000;

// Virtual-key codes the delivery synthesises.
inline constexpr std::uint8_t kVkReturn = 0x0D;
inline constexpr std::uint8_t kVkShift = 0x10;
inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkEnd = 0x23;
inline constexpr std::uint8_t kVkHome = 0x24;
inline constexpr std::uint8_t kVkV = 0x56;
// The user's own Shift and Ctrl keys, left and right.
inline constexpr std::uint8_t kVkLShift = 0xA0;
inline constexpr std::uint8_t kVkRShift = 0xA1;
inline constexpr std::uint8_t kVkLControl = 0xA2;
inline constexpr std::uint8_t kVkRControl = 0xA3;

class Desktop {
public:
    virtual ~Desktop() = default;

    // Every top-level window, in the order EnumWindows reports them (Z order
    // from the top), visible or not.
    virtual std::vector<WindowHandle> TopLevelWindows() = 0;

    // File name with extension, without folder, of the executable of the
    // process owning the window ("LimeChat2.exe"); empty when the process
    // cannot be opened or its name cannot be read.
    virtual std::string ExeBaseName(WindowHandle window) = 0;

    // The process owning the window; 0 when the window does not exist.
    virtual ProcessId ProcessOf(WindowHandle window) = 0;
    // This program's own process.
    virtual ProcessId OwnProcess() = 0;

    // Whether the window is one a user sees and switches to: visible, not
    // hidden by the desktop compositor, not a tool window (palettes and the
    // like) unless it asks for a task-bar button.
    virtual bool ShownToUser(WindowHandle window) = 0;

    // GetWindow(GW_CHILD) and GetWindow(GW_HWNDNEXT): Z order, not creation
    // order. kNoWindow when there is none.
    virtual WindowHandle FirstChild(WindowHandle window) = 0;
    virtual WindowHandle NextSibling(WindowHandle window) = 0;

    // False once the window has been destroyed (its process may have exited).
    virtual bool WindowExists(WindowHandle window) = 0;

    // The window's title (WM_GETTEXT); at least its first 255 bytes when it
    // is that long (callers cut to their own limit). Empty optional when the
    // window does not answer.
    virtual std::optional<std::string> WindowTitle(WindowHandle window) = 0;

    // Whether the window's thread answers a message in time (WM_NULL).
    virtual bool Answers(WindowHandle window) = 0;

    // Shows a minimised window in its normal place again, without waiting
    // for its program to do it.
    virtual void Restore(WindowHandle window) = 0;

    // SetForegroundWindow, then a bounded wait until the window really is the
    // foreground window and its program has taken the activation; true when
    // it is.
    virtual bool BringToFront(WindowHandle window) = 0;
    // Whether the window is the foreground window now: keys pressed now go
    // to it.
    virtual bool InFront(WindowHandle window) = 0;

    // WM_GETTEXT: at least the first maxBytes bytes of the control's text when
    // it holds that many (more may come back; callers cut). Empty text when
    // there is none; empty optional when the control does not answer.
    virtual std::optional<std::string> ControlText(WindowHandle control, std::size_t maxBytes) = 0;

    // WM_SETTEXT: replaces the control's whole content. False when the
    // control does not answer.
    virtual bool SetControlText(WindowHandle control, const std::string& text) = 0;

    // keybd_event(vk, scan 0, 0 or KEYEVENTF_KEYUP, 0); the right-hand
    // Shift and Ctrl with what tells them from the left ones.
    virtual void KeyEvent(std::uint8_t vk, bool up) = 0;
    // Whether the key is down now, as the keyboard has it (GetAsyncKeyState).
    virtual bool KeyHeld(std::uint8_t vk) = 0;

    // Empties the clipboard and places the text on it. Throws
    // karvelo::ClipboardError when the clipboard cannot be opened or written.
    virtual void SetClipboardText(const std::string& text) = 0;
};

}  // namespace karvelo::delivery

#pragma once
// Reflected notifications. A parent window built on the ui layer sends each
// WM_COMMAND / WM_NOTIFY it gets from a child control back to that child as
// (message + kReflectBase), with the same wParam and lParam, so a control's own
// wrapper or subclass can raise its typed callbacks (EN_CHANGE of an edit,
// BN_CLICKED of a button, LVN_ITEMCHANGED of a list view...) without the parent
// knowing about them. A child that handles a reflected message returns nonzero
// from it only when it wants its result to be the parent's answer.
// Plain numbers: this header is also read by portable code.

namespace karvelo::ui {

constexpr unsigned kReflectBase = 0x2000;                      // above WM_USER range used by controls
constexpr unsigned kReflectedCommand = 0x0111 + kReflectBase;  // WM_COMMAND
constexpr unsigned kReflectedNotify = 0x004E + kReflectBase;   // WM_NOTIFY

}  // namespace karvelo::ui

#pragma once
// What the program has once: the application title, the application-wide
// cursor, the standard error box, message boxes and the message loop.
#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

namespace karvelo::ui {

class Form;

// The application title (Shift-JIS): the title of message boxes and of the
// error box. "Karvelo" unless the program sets another.
void SetApplicationTitle(std::string_view sjis);
std::string ApplicationTitle();

// Loads the common controls (version 6 by the manifest). Called once at
// start-up, before any control is created; safe to call again.
void InitControls();
// Loads the rich edit library; RichEdit::Create does it when first needed.
void InitRichEdit();

// The face every form uses for its 8-point font. Windows: Tahoma, whose
// missing Japanese glyphs font linking supplies in every control. Wine draws
// edit controls with the selected font alone (no font linking), so Japanese
// typed into a Tahoma edit shows as boxes there; under Wine the forms use
// the Japanese UI face instead, with the Shift-JIS character set so that
// Wine picks a face that has the glyphs whatever the locale.
struct UiFont {
    const wchar_t* name;
    BYTE charset;
};
UiFont ChooseUiFont();
bool RunningUnderWine();

// The full path of the running executable (wide, any length); empty when it
// cannot be had.
std::wstring ExecutablePath();

// Runs the message loop until WM_QUIT; the shortcuts of its menu bar
// (Form::Accelerators) and keyboard navigation (Tab, arrows, Enter, Esc) for
// the form that is active. Returns the exit code.
int RunMessageLoop();

// One turn of a modal message loop (used by Form::ShowModal): waits for a
// message and dispatches it, with the shortcuts and keyboard navigation of
// the form it belongs to (or `dialog`). Returns false when WM_QUIT arrived (quit is set then) or
// the queue failed.
bool PumpOneMessage(HWND dialog, bool& quit, int& quitCode);

// The window a box about `window` (a control, a dialog, the main window)
// belongs to: the window the user is in. That is the top-level window that
// holds `window`, unless it is hidden or disabled (a dialog runs modally in
// front of it): then the active window of the thread, which is the dialog.
// Null when there is neither.
HWND BoxOwner(HWND window);

// Standard error box: ErrorBoxText of the message, the application title, the
// error icon and OK, owned by BoxOwner(window) and so modal to it: while the
// box shows, no click reaches that window, and the window comes back in front
// when the box is answered. Never throws.
void ShowErrorBox(HWND window, std::string_view sjisMessage);
// The error box for the exception being handled (call inside a catch block),
// for the window that was handling the message.
void ShowCurrentExceptionBox(HWND window) noexcept;

// A message box with the application title; returns the button pressed
// (IDOK, IDYES, ...). Owned by BoxOwner(owner); owner null: the active window
// of the thread.
int MessageBoxSjis(HWND owner, std::string_view text, UINT flags);
int MessageBoxSjis(HWND owner, std::string_view text, std::string_view caption, UINT flags);

// The application-wide cursor: while set, every window of the program shows
// it whatever it would show of its own; Reset puts each window's own cursor
// back. A standard cursor id (IDC_SIZENS, IDC_WAIT...) or null to reset.
void SetApplicationCursor(LPCWSTR standardCursor);
void ResetApplicationCursor();
HCURSOR ApplicationCursor();

// Sets a window's own cursor when the application-wide cursor is set;
// returns true when it did (answer TRUE to WM_SETCURSOR then).
bool ApplyApplicationCursor();

}  // namespace karvelo::ui

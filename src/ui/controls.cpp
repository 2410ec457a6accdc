/*
 * Wraps the Windows controls the forms use, converting Shift-JIS text to and from UTF-16 at each
 * call. Control creates a child window and subclasses it: SubclassProc hands reflected WM_COMMAND
 * and WM_NOTIFY to the virtual OnCommand and OnNotify, applies the application cursor and the
 * popup menu, passes other messages to OnMessage and turns any exception into an error box.
 * DeferredText lets a hidden multi-line edit hold its text until a message needs it. ListBox keeps
 * items_, an item number for each row, so that ShowItems changes only the rows that differ. Panel
 * and Splitter are windows of their own classes, handled in HandleMessage.
 */
#include "ui/controls.h"

#include <richedit.h>
#include <windowsx.h>

#include <algorithm>
#include <functional>

#include "text/codepage.h"
#include "ui/application.h"
#include "ui/callback_guard.h"
#include "ui/cell_edit.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/reflect.h"
#include "ui/subclass.h"
#include "ui/text_lines.h"

namespace karvelo::ui {

using text::SjisToWide;
using text::WideToSjis;

namespace {
// A child window's id travels in the menu parameter of CreateWindowExW.
HMENU IdAsMenu(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// Sized from the reported length plus the terminator, then cut to what GetWindowTextW copied,
// which can be fewer; an empty window gives an empty string.
std::wstring WindowTextW(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(h, w.data(), n + 1);
    w.resize(static_cast<size_t>(n > 0 ? n : 0));
    return w;
}

// WM_GETDLGCODE asks about Enter's press: the keyboard navigation
// (IsDialogMessage) takes it for the default button unless the control
// wants the message.
bool AsksAboutEnter(LPARAM lParam) {
    // lParam is null when the system asks without a message in hand, hence the check.
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    return m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN;
}

// Multi-line edits: Tab moves to the next control and Esc reaches the form,
// as in a dialog; Enter stays in the edit only when it takes line breaks.
LRESULT MultiLineDlgCode(LRESULT code, LPARAM lParam, bool wantReturn) {
    // Edits report DLGC_WANTALLKEYS, which would keep Tab and Esc from IsDialogMessage. It is
    // cleared, and only Enter's key-down is asked for again, and only with wantReturn; without it
    // Enter goes on to the form's default button.
    code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (wantReturn && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
    return code;
}
}  // namespace

// ---------------------------------------------------------------- Control

Control::~Control() {
    // The subclass comes off before DestroyWindow, so the messages of destruction, WM_NCDESTROY
    // included, go to the original procedure only and never reach an object that is being
    // destroyed.
    if (hwnd_) {
        HWND h = hwnd_;
        RemoveSubclass(h);
        hwnd_ = nullptr;
        DestroyWindow(h);
    }
}

bool Control::CreateControl(HWND parent, const wchar_t* className, DWORD style, DWORD exStyle, int id, const Rect& r,
                            std::wstring_view text, bool visible) {
    // Registers the common control classes before the first window of one is created; later calls
    // return at once.
    InitControls();
    std::wstring t(text);
    HWND h = CreateWindowExW(exStyle, className, t.c_str(), style | WS_CHILD | (visible ? WS_VISIBLE : 0), r.left,
                             r.top, r.Width(), r.Height(), parent, IdAsMenu(id), GetModuleHandleW(nullptr), nullptr);
    if (!h) return false;
    hwnd_ = h;
    // Subclassed only once created, so the messages sent during CreateWindowExW itself reach the
    // original procedure alone.
    Subclass(h, &Control::SubclassProc, this);
    // The parent's font when it has one; otherwise the control keeps the system font. A Panel
    // answers WM_GETFONT with its own parent's, so controls on panels get the form's font.
    if (auto font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)))
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return true;
}

int Control::Id() const { return hwnd_ ? GetDlgCtrlID(hwnd_) : 0; }

std::string Control::Text() const { return hwnd_ ? WideToSjis(WindowTextW(hwnd_)) : std::string(); }

void Control::SetText(std::string_view sjis) {
    if (hwnd_) SetWindowTextW(hwnd_, SjisToWide(sjis).c_str());
}

std::wstring Control::WideText() const { return hwnd_ ? WindowTextW(hwnd_) : std::wstring(); }

void Control::SetWideText(std::wstring_view text) {
    if (hwnd_) SetWindowTextW(hwnd_, std::wstring(text).c_str());
}

// The window rectangle in screen coordinates, mapped as two points into the parent's client
// coordinates: the coordinates SetBounds takes.
Rect Control::Bounds() const {
    if (!hwnd_) return {};
    RECT r;
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right, r.bottom};
}

void Control::SetBounds(const Rect& r) {
    // NOCOPYBITS repaints the whole control rather than copying its old pixels to the new place.
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

// Reads the control's own WS_VISIBLE bit: a control on a hidden page still counts as visible,
// unlike with IsWindowVisible.
bool Control::Visible() const { return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE); }

void Control::SetVisible(bool visible) {
    // SW_SHOWNA shows it without activating it; nothing is sent when the state already matches.
    if (hwnd_ && Visible() != visible) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Control::Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

void Control::SetEnabled(bool enabled) {
    if (hwnd_) EnableWindow(hwnd_, enabled);
}

void Control::Focus() {
    if (hwnd_) ::SetFocus(hwnd_);
}

bool Control::Focused() const { return hwnd_ && GetFocus() == hwnd_; }

SIZE Control::MeasureText(std::string_view sjis) const {
    SIZE size{0, 0};
    if (!hwnd_) return size;
    std::wstring w = SjisToWide(sjis);
    HDC dc = GetDC(hwnd_);
    // Measured with the control's own font selected into the control's DC; the old object is put
    // back before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return size;
}

int Control::Dpi() const {
    // GetDpiForWindow gives 0 for a bad window; kBaseDpi is returned then, as it is with no
    // window.
    UINT dpi = hwnd_ ? GetDpiForWindow(hwnd_) : 0;
    return dpi ? static_cast<int>(dpi) : kBaseDpi;
}

POINT Control::PopupPointForKeyboard() const {
    RECT r;
    // Used when the context menu comes from the keyboard: 4 pixels in from the control's top-left
    // corner, in screen coordinates.
    GetWindowRect(hwnd_, &r);
    return POINT{r.left + 4, r.top + 4};
}

LRESULT Control::CallDefault(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The procedure the window had before Subclass, for a message a derived class handles only in
    // part.
    return CallOriginalProc(hwnd_, msg, wParam, lParam);
}

LRESULT Control::SubclassProc(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<Control*>(owner);
    // WM_NCDESTROY is the window's last message: hwnd_ is cleared so that every later call on the
    // object does nothing and the destructor destroys nothing twice. It is passed on outside the
    // try.
    if (msg == WM_NCDESTROY) {
        self->hwnd_ = nullptr;
        return CallOriginalProc(hwnd, msg, wParam, lParam);
    }
    try {
        switch (msg) {
            case kReflectedCommand:
                // The notification code of a reflected command is in the high word of wParam, as
                // in WM_COMMAND itself.
                self->OnCommand(HIWORD(wParam));
                return 0;
            case kReflectedNotify: {
                bool handled = false;
                // OnNotify sets handled when its value is the answer; otherwise the notification
                // is answered 0.
                LRESULT r = self->OnNotify(reinterpret_cast<NMHDR*>(lParam), handled);
                return handled ? r : 0;
            }
            case WM_SETCURSOR:
                // While the application cursor is set, it wins over the control's own.
                if (ApplyApplicationCursor()) return TRUE;
                break;
            case WM_CONTEXTMENU:
                if (self->popup_) {
                    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                    // (-1, -1) means the menu key or Shift+F10: the menu opens at the control's
                    // keyboard point instead. The top-level window owns the menu.
                    if (pt.x == -1 && pt.y == -1) pt = self->PopupPointForKeyboard();
                    self->popup_->TrackAt(GetAncestor(hwnd, GA_ROOT), pt.x, pt.y);
                    return 0;
                }
                break;
            default: {
                LRESULT r = 0;
                // OnMessage returns true when it answered; otherwise the message goes on to the
                // original procedure.
                if (self->OnMessage(msg, wParam, lParam, r)) return r;
                break;
            }
        }
    } catch (...) {
        // No exception leaves the window procedure into Windows: it is shown in the error box for
        // this control and the message is answered 0.
        ShowCurrentExceptionBox(hwnd);
        return 0;
    }
    return CallOriginalProc(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------- Buttons

bool Button::Create(HWND parent, int id, const Rect& r, std::string_view caption) {
    return CreateControl(parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, id, r, SjisToWide(caption));
}

void Button::PerformClick() {
    // The top-level window gets the button's modal result before onClick runs.
    if (modalResult_ != ModalResult::None && Handle())
        SendMessageW(GetAncestor(Handle(), GA_ROOT), kSetModalResultMessage, static_cast<WPARAM>(modalResult_), 0);
    if (onClick) onClick();
}

void Button::OnCommand(WORD code) {
    if (code == BN_CLICKED) PerformClick();
}

bool CheckBox::Create(HWND parent, int id, const Rect& r, std::string_view caption) {
    return CreateControl(parent, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, id, r, SjisToWide(caption));
}

bool CheckBox::Checked() const { return Handle() && SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) {
    if (Handle()) SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBox::OnCommand(WORD code) {
    if (code == BN_CLICKED && onClick) onClick();
}

bool RadioButton::Create(HWND parent, int id, const Rect& r, std::string_view caption, bool firstOfGroup) {
    // Only the first button of a group has WS_GROUP and the tab stop; the group runs to the next
    // sibling with WS_GROUP.
    return CreateControl(parent, L"BUTTON", BS_AUTORADIOBUTTON | (firstOfGroup ? (WS_GROUP | WS_TABSTOP) : 0), 0, id, r,
                         SjisToWide(caption));
}

bool RadioButton::Checked() const { return Handle() && SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::SetChecked(bool checked) {
    HWND h = Handle();
    if (!h) return;
    if (checked) {
        // BM_SETCHECK leaves the rest of the group alone; uncheck it here.
        HWND first = h;
        // Walks back to the group's first button (the nearest sibling with WS_GROUP, or the first
        // sibling), then forward to the next WS_GROUP, unchecking the other radio buttons. With
        // radios A (WS_GROUP), B, C and then an edit with WS_GROUP, checking C unchecks A and B
        // and stops at the edit.
        while (!(GetWindowLongW(first, GWL_STYLE) & WS_GROUP)) {
            HWND prev = GetWindow(first, GW_HWNDPREV);
            if (!prev) break;
            first = prev;
        }
        for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w != first && (GetWindowLongW(w, GWL_STYLE) & WS_GROUP)) break;
            LONG style = GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK;
            if (w != h && (style == BS_AUTORADIOBUTTON || style == BS_RADIOBUTTON))
                SendMessageW(w, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    SendMessageW(h, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void RadioButton::OnCommand(WORD code) {
    if (code == BN_CLICKED && onClick) onClick();
}

// ---------------------------------------------------------------- Labels

bool Label::Create(HWND parent, int id, const Rect& r, std::string_view caption, TextAlign align,
                   bool centerVertically) {
    // SS_NOTIFY makes the static send STN_CLICKED and STN_DBLCLK; SS_NOPREFIX shows an ampersand
    // as itself.
    DWORD style = SS_NOTIFY | SS_NOPREFIX;
    style |= align == TextAlign::Center ? SS_CENTER : align == TextAlign::Right ? SS_RIGHT : SS_LEFT;
    // SS_CENTERIMAGE centres a single line of text vertically.
    if (centerVertically) style |= SS_CENTERIMAGE;
    return CreateControl(parent, L"STATIC", style, 0, id, r, SjisToWide(caption));
}

void Label::OnCommand(WORD code) {
    if (code == STN_CLICKED && onClick) onClick();
    if (code == STN_DBLCLK && onDoubleClick) onDoubleClick();
}

bool GroupBox::Create(HWND parent, int id, const Rect& r, std::string_view caption) {
    return CreateControl(parent, L"BUTTON", BS_GROUPBOX, 0, id, r, SjisToWide(caption));
}

// ---------------------------------------------------------------- Deferred text

namespace {
// Messages after which the box must hold its real content.
bool NeedsContent(UINT msg) {
    // Key, mouse, paint, focus, clipboard, scroll and input-method messages, the edit messages
    // (EM_GETSEL up to 0xFF) and the rich edit's own from WM_USER: messages that read, show or
    // change the content.
    if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) return true;
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) return true;
    if (msg >= EM_GETSEL && msg <= 0x00FF) return true;        // the edit messages
    if (msg >= WM_USER && msg < WM_USER + 0x200) return true;  // the rich edit's own
    switch (msg) {
        case WM_PAINT:
        case WM_PRINT:
        case WM_PRINTCLIENT:
        case WM_SETFOCUS:
        case WM_COPY:
        case WM_CUT:
        case WM_PASTE:
        case WM_CLEAR:
        case WM_UNDO:
        case WM_CONTEXTMENU:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_CHAR:
            return true;
        default:
            return false;
    }
}
}  // namespace

bool DeferredText::Keep(HWND box, const wchar_t* text) {
    // Text is held back only for an existing box that is hidden, and only while enabled; otherwise
    // any held text is dropped and false tells the caller to set the text itself. A second call
    // while hidden replaces what is held; a null text is held as empty.
    if (!enabled || !box || IsWindowVisible(box)) {
        pending_ = false;
        text_.clear();
        return false;
    }
    text_ = text ? text : L"";
    pending_ = true;
    return true;
}

bool DeferredText::OnMessage(HWND box, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!pending_) return false;
    // While text is held, the length and text queries are answered from it, so Text() gives what
    // was set although the box is still empty.
    if (msg == WM_GETTEXTLENGTH) {
        result = static_cast<LRESULT>(text_.size());
        return true;
    }
    if (msg == WM_GETTEXT) {
        // wParam is the buffer size with the terminator: with room 4 and a held "hello", "hel" is
        // copied and 3 returned. A null buffer or room 0 gets 0.
        const size_t room = static_cast<size_t>(wParam);
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        if (!out || room == 0) {
            result = 0;
            return true;
        }
        const size_t n = std::min(room - 1, text_.size());
        std::copy_n(text_.data(), n, out);
        out[n] = L'\0';
        result = static_cast<LRESULT>(n);
        return true;
    }
    if (msg == WM_NCDESTROY) {
        // The box is going: the held text is dropped and the message passed on.
        pending_ = false;
        text_.clear();
        return false;
    }
    if (NeedsContent(msg)) {
        // pending_ is cleared and the text moved out before it is set, and the set goes to the
        // original procedure, so it is not caught here again; flushing_ marks the change
        // notifications it causes. false lets the message that needed the content go on once it is
        // there.
        pending_ = false;
        std::wstring text = std::move(text_);
        // A moved-from string is valid but of unspecified value; clear makes it empty.
        text_.clear();
        flushing_ = true;
        CallOriginalProc(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        flushing_ = false;
    }
    return false;
}

// ---------------------------------------------------------------- Edits

bool Edit::Create(HWND parent, int id, const Rect& r, std::string_view text, const EditOptions& options) {
    // Kept for OnMessage, which needs multiLine and wantReturn.
    options_ = options;
    DWORD style = WS_TABSTOP;
    style |= options.align == TextAlign::Center ? ES_CENTER : options.align == TextAlign::Right ? ES_RIGHT : ES_LEFT;
    if (options.multiLine) {
        style |= ES_MULTILINE | ES_AUTOVSCROLL;
        // A multi-line edit without ES_AUTOHSCROLL wraps its lines, so the style is added when
        // there is to be no word wrap or a horizontal scroll bar.
        if (!options.wordWrap || options.hScroll) style |= ES_AUTOHSCROLL;
        if (options.vScroll) style |= WS_VSCROLL;
        if (options.hScroll) style |= WS_HSCROLL;
        if (options.wantReturn) style |= ES_WANTRETURN;
    } else {
        // A single-line edit scrolls sideways, so a text longer than the box can be typed.
        style |= ES_AUTOHSCROLL;
    }
    if (options.readOnly) style |= ES_READONLY;
    return CreateControl(parent, L"EDIT", style, WS_EX_CLIENTEDGE, id, r, SjisToWide(text));
}

std::vector<std::string> Edit::Lines() const { return SplitLines(Text()); }

void Edit::SetLines(const std::vector<std::string>& lines) { SetText(JoinLines(lines)); }

// EM_SETSEL from 0 to -1 selects the whole text.
void Edit::SelectAll() { SetSelection(0, -1); }

void Edit::SetSelection(int start, int end) {
    if (Handle()) SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), end);
}

void Edit::ReplaceSelection(std::string_view sjis) {
    // wParam TRUE lets the replacement be undone.
    if (Handle()) SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(SjisToWide(sjis).c_str()));
}

void Edit::SetReadOnly(bool readOnly) {
    if (Handle()) SendMessageW(Handle(), EM_SETREADONLY, readOnly, 0);
}

void Edit::SetMaxLength(int characters) {
    if (Handle()) SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(characters), 0);
}

void Edit::SetCueBanner(std::string_view sjis) {
    // wParam TRUE keeps the banner shown while the box has the focus.
    if (Handle()) SendMessageW(Handle(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(SjisToWide(sjis).c_str()));
}

void Edit::OnCommand(WORD code) {
    if (code == EN_CHANGE && onChange) onChange();
    if (code == EN_MAXTEXT && onMaxText) onMaxText();
}

bool Edit::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (onCtrlEnter) {
        // With Ctrl held, the edit asks for Enter's key-down, so IsDialogMessage does not press
        // the default button and the key reaches the case below.
        if (msg == WM_GETDLGCODE && AsksAboutEnter(lParam) && KeyDown(VK_CONTROL)) {
            result = CallDefault(msg, wParam, lParam) | DLGC_WANTMESSAGE;
            return true;
        }
        if (msg == WM_KEYDOWN && wParam == VK_RETURN && KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
            // Alt is excluded above; a held Ctrl+Enter fires onCtrlEnter once, its repeats are
            // only swallowed.
            if (!IsRepeat(lParam)) onCtrlEnter();
            result = 0;
            return true;
        }
        // Ctrl+Enter's character, a line feed: a line break in a multi-line
        // box, a beep in a single-line one.
        if (msg == WM_CHAR && wParam == '\n') {
            result = 0;
            return true;
        }
    }
    // The deferred text and the Enter rules below hold for multi-line edits only.
    if (!options_.multiLine) return false;
    // WM_SETTEXT is left to its case below, which goes through Keep; any other message may be
    // answered from held text or first put the held text into the box.
    if (msg != WM_SETTEXT && deferred_.OnMessage(Handle(), msg, wParam, lParam, result)) return true;
    switch (msg) {
        case WM_GETDLGCODE:
            result = MultiLineDlgCode(CallDefault(msg, wParam, lParam), lParam, options_.wantReturn);
            return true;
        case WM_CHAR:
            // Without wantReturn no line break is typed: Enter's and Ctrl+Enter's characters are
            // dropped.
            if (!options_.wantReturn && (wParam == '\r' || wParam == '\n')) {
                result = 0;
                return true;
            }
            return false;
        case WM_SETTEXT: {
            // A multi-line edit sends no EN_CHANGE for WM_SETTEXT; raise the
            // change here so that a memo reports text set in code like an edit.
            std::wstring before = WindowTextW(Handle());
            const wchar_t* after = reinterpret_cast<const wchar_t*>(lParam);
            // before was read by WM_GETTEXT through this same procedure, so while text is held it
            // is the held text. Held text is answered TRUE without the original procedure;
            // onChange follows only a real difference, a null text counting as empty: setting ""
            // on an empty box reports nothing.
            result = deferred_.Keep(Handle(), after) ? TRUE : CallDefault(msg, wParam, lParam);
            if (onChange && before != (after ? after : L"")) onChange();
            return true;
        }
        default:
            return false;
    }
}

bool RichEdit::Create(HWND parent, int id, const Rect& r, const EditOptions& options) {
    DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL;
    if (options.vScroll) style |= WS_VSCROLL;
    if (options.hScroll) style |= WS_HSCROLL | ES_AUTOHSCROLL;
    if (options.wantReturn) style |= ES_WANTRETURN;
    if (options.readOnly) style |= ES_READONLY;
    InitRichEdit();
    // MSFTEDIT_CLASS lives in the library InitRichEdit loads just above.
    if (!CreateControl(parent, MSFTEDIT_CLASS, style, WS_EX_CLIENTEDGE, id, r)) return false;
    // Plain text must be chosen while the control is still empty.
    SendMessageW(Handle(), EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
    // The rich edit sends EN_CHANGE only for the events in its mask.
    SendMessageW(Handle(), EM_SETEVENTMASK, 0, ENM_CHANGE);
    // A target line width of 1 with no device turns word wrap off.
    if (!options.wordWrap || options.hScroll) SendMessageW(Handle(), EM_SETTARGETDEVICE, 0, 1);
    if (auto font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)))
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return true;
}

std::vector<std::string> RichEdit::Lines() const { return SplitLines(Text()); }

void RichEdit::SetLines(const std::vector<std::string>& lines) { SetText(JoinLines(lines)); }

void RichEdit::OnCommand(WORD code) {
    // EN_CHANGE arriving while held text is being set into the box is ignored; text that Keep
    // holds raises no onChange when it is set either, since OnMessage answers it without the
    // control.
    if (code == EN_CHANGE && onChange && !deferred_.Flushing()) onChange();
}

bool RichEdit::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_SETTEXT) {
        // Handled before deferred_.OnMessage: holding the text replaces any held before; when Keep
        // refuses, the original procedure sets it.
        if (!deferred_.Keep(Handle(), reinterpret_cast<const wchar_t*>(lParam))) return false;
        result = TRUE;
        return true;
    }
    if (deferred_.OnMessage(Handle(), msg, wParam, lParam, result)) return true;
    if (msg == WM_GETDLGCODE) {
        result = MultiLineDlgCode(CallDefault(msg, wParam, lParam), lParam,
                                  GetWindowLongW(Handle(), GWL_STYLE) & ES_WANTRETURN);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- Combo box

bool ComboBox::Create(HWND parent, int id, const Rect& r, ComboStyle style) {
    // Editable gets an edit field (CBS_DROPDOWN); otherwise the user only chooses from the list.
    DWORD s =
        WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL | (style == ComboStyle::Editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
    return CreateControl(parent, WC_COMBOBOXW, s, 0, id, r);
}

void ComboBox::Clear() {
    if (Handle()) SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
}

void ComboBox::Reserve(int items) {
    // Room for the items and 32 bytes of text each: 100 items reserve 3200 bytes.
    if (Handle() && items > 0)
        SendMessageW(Handle(), CB_INITSTORAGE, static_cast<WPARAM>(items), static_cast<LPARAM>(items) * 32);
}

int ComboBox::Add(std::string_view sjis) {
    if (!Handle()) return -1;
    return static_cast<int>(
        SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SjisToWide(sjis).c_str())));
}

int ComboBox::Count() const { return Handle() ? static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)) : 0; }

std::string ComboBox::Item(int index) const {
    if (!Handle()) return {};
    LRESULT n = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_ERR for an index outside the list: the item is empty then.
    if (n == CB_ERR) return {};
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.data()));
    w.resize(static_cast<size_t>(n > 0 ? n : 0));
    return WideToSjis(w);
}

int ComboBox::SelectedIndex() const {
    return Handle() ? static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)) : -1;
}

void ComboBox::SetSelectedIndex(int index) {
    if (Handle()) SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ComboBox::OnCommand(WORD code) {
    // A choice from the list and typing in the edit field both raise onChange.
    if ((code == CBN_SELCHANGE || code == CBN_EDITCHANGE) && onChange) onChange();
}

// ---------------------------------------------------------------- List box

bool ListBox::Create(HWND parent, int id, const Rect& r) {
    // LBS_NOINTEGRALHEIGHT keeps the exact height given rather than a whole number of rows;
    // LBS_NOTIFY sends the selection and double-click notifications.
    return CreateControl(parent, L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                         WS_EX_CLIENTEDGE, id, r);
}

void ListBox::Clear() {
    if (Handle()) SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    // items_ holds one item number per row, in row order; it is emptied with the rows.
    items_.clear();
}

int ListBox::Add(std::string_view sjis) {
    if (!Handle()) return -1;
    const auto row =
        static_cast<int>(SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SjisToWide(sjis).c_str())));
    // A row added here has no item (-1). The index is clamped so that items_ stays one entry per
    // row.
    if (row >= 0) items_.insert(items_.begin() + std::min(row, static_cast<int>(items_.size())), -1);
    return row;
}

int ListBox::Count() const { return Handle() ? static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)) : 0; }

std::string ListBox::Item(int index) const {
    if (!Handle()) return {};
    LRESULT n = SendMessageW(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == LB_ERR) return {};
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.data()));
    w.resize(static_cast<size_t>(n > 0 ? n : 0));
    return WideToSjis(w);
}

int ListBox::SelectedIndex() const {
    return Handle() ? static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0)) : -1;
}

void ListBox::SetSelectedIndex(int index) {
    if (Handle()) SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ListBox::BeginUpdate() {
    // Nested calls count: only the outermost pair turns redrawing off and on, and EndUpdate then
    // repaints the whole box; an EndUpdate with no BeginUpdate does nothing.
    if (updates_++ == 0 && Handle()) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void ListBox::EndUpdate() {
    if (updates_ > 0 && --updates_ == 0 && Handle()) {
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

namespace {
bool Ascending(const std::vector<int>& items) {
    // Strictly ascending: adjacent_find with greater_equal finds the first pair that does not
    // rise, so {1, 3, 3} fails and an empty list passes.
    return std::adjacent_find(items.begin(), items.end(), std::greater_equal<int>()) == items.end();
}

const std::string& TextOfItem(const std::vector<std::string>& texts, int item) {
    static const std::string none;
    // An item number outside texts, such as -1, shows as an empty row.
    return item >= 0 && static_cast<size_t>(item) < texts.size() ? texts[static_cast<size_t>(item)] : none;
}
}  // namespace

void ListBox::Refill(const std::vector<int>& items, const std::vector<std::string>& texts) {
    HWND h = Handle();
    // Rebuilds every row; the callers hold redrawing off around it and make sure there is a
    // window.
    SendMessageW(h, LB_RESETCONTENT, 0, 0);
    items_.clear();
    items_.reserve(items.size());
    for (int item : items) {
        SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SjisToWide(TextOfItem(texts, item)).c_str()));
        items_.push_back(item);
    }
}

void ListBox::ReplaceItems(const std::vector<int>& items, const std::vector<std::string>& texts) {
    if (!Handle()) return;
    BeginUpdate();
    Refill(items, texts);
    EndUpdate();
}

void ListBox::ShowItems(const std::vector<int>& items, const std::vector<std::string>& texts) {
    HWND h = Handle();
    // Rows that all stay are not touched: redrawing resumed costs a list
    // its scroll bar painted at once, some 5 ms under Wine.
    if (!h || items == items_) return;
    // The selection is remembered by item, not by row, and chosen again through RowOf once the
    // rows have changed; when its item has gone RowOf gives -1 and LB_SETCURSEL clears the
    // selection.
    const int selected = ItemAt(SelectedIndex());
    BeginUpdate();
    // Both sides strictly ascending: merged in place; otherwise every row is rebuilt.
    if (!Ascending(items) || !Ascending(items_)) {
        Refill(items, texts);
    } else {
        // Items in ascending order on both sides (a search keeps the order
        // of what it searches) are compared in one pass. A list box with a
        // scroll bar takes some 5 µs under Wine to add a row and under 1 µs
        // to delete one, about what emptying it costs a row, so the rows
        // that stay are kept; those that go are deleted from the last, so
        // that no row moves twice.
        std::vector<int> kept;
        std::vector<int> gone;
        // Walks the old rows from the last; j falls back past the new items larger than the old
        // one, so items[j - 1] is the only candidate for a match. With old {1, 3, 5, 7} and new
        // {2, 3, 7, 8}: 7 and 3 stay, rows 2 and 0 go.
        for (size_t i = items_.size(), j = items.size(); i-- > 0;) {
            while (j > 0 && items[j - 1] > items_[i]) --j;
            if (j > 0 && items[j - 1] == items_[i]) {
                kept.push_back(items_[i]);
            } else {
                // Row numbers land here in descending order.
                gone.push_back(static_cast<int>(i));
            }
        }
        // kept was gathered from the end; reversed, it runs in the order of the new items.
        std::reverse(kept.begin(), kept.end());
        // Highest row first, so each remaining row number still names the row it did.
        for (int row : gone) SendMessageW(h, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
        auto k = kept.begin();
        // Every row above is final when a row is inserted, so its row number is right: in the
        // example, 2 goes in at row 0 and 8 at row 3, giving 2, 3, 7, 8.
        for (size_t row = 0; row < items.size(); ++row) {
            if (k != kept.end() && *k == items[row]) {
                ++k;
            } else {
                SendMessageW(h, LB_INSERTSTRING, row,
                             reinterpret_cast<LPARAM>(SjisToWide(TextOfItem(texts, items[row])).c_str()));
            }
        }
        // items_ matches the rows again.
        items_ = items;
    }
    // Also brings the selected row into view, which rows coming in above it
    // would have pushed down.
    SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(RowOf(selected)), 0);
    EndUpdate();
}

int ListBox::ItemAt(int row) const {
    // -1 for a row out of range or one added by Add.
    return row >= 0 && static_cast<size_t>(row) < items_.size() ? items_[static_cast<size_t>(row)] : -1;
}

int ListBox::RowOf(int item) const {
    if (item < 0) return -1;
    // A linear search; the first row holding the item.
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ListBox::OnCommand(WORD code) {
    if (code == LBN_SELCHANGE && onSelectionChanged) onSelectionChanged();
    if (code == LBN_DBLCLK && onDoubleClick) onDoubleClick();
}

bool ListBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_GETDLGCODE:
            // Enter is asked for only when there is an onEnter to receive it.
            if (!onEnter || !AsksAboutEnter(lParam)) return false;
            result = CallDefault(msg, wParam, lParam) | DLGC_WANTMESSAGE;
            return true;
        case WM_KEYDOWN:
            if (wParam != VK_RETURN || !onEnter) return false;
            ReportEnter(onEnter, lParam);
            result = 0;
            return true;
        case WM_CHAR:
            // Enter's own characters would send the list looking for a row
            // that starts with them.
            if ((onEnter && (wParam == '\r' || wParam == '\n')) ||
                (onCharacter && onCharacter(static_cast<wchar_t>(wParam)))) {
                // onCharacter returning true keeps the character from the list's own search for a
                // row.
                result = 0;
                return true;
            }
            return false;
        default:
            return false;
    }
}

// ---------------------------------------------------------------- List view

namespace {
int AlignFormat(TextAlign a) {
    return a == TextAlign::Center ? LVCFMT_CENTER : a == TextAlign::Right ? LVCFMT_RIGHT : LVCFMT_LEFT;
}

std::string ListViewText(HWND h, int row, int column) {
    // LVM_GETITEMTEXT gives no length; grow until the text fits.
    for (size_t size = 256;; size *= 4) {
        // Sizes 256, 1024, 4096 and so on: a text that filled all but the terminator may be longer
        // and is read again. A 300-character text: 256 gives 255, 1024 gives 300. From 1 << 20
        // units on, what fits is taken.
        std::wstring w(size, L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = w.data();
        item.cchTextMax = static_cast<int>(size);
        LRESULT n = SendMessageW(h, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        if (n < 0) n = 0;
        if (static_cast<size_t>(n) < size - 1 || size >= (1u << 20)) {
            w.resize(static_cast<size_t>(n));
            return WideToSjis(w);
        }
    }
}
}  // namespace

bool ListView::Create(HWND parent, int id, const Rect& r, const ListViewOptions& o) {
    DWORD style = WS_TABSTOP | LVS_REPORT;
    if (o.showSelectionAlways) style |= LVS_SHOWSELALWAYS;
    if (o.editLabels) style |= LVS_EDITLABELS;
    if (o.noColumnHeaders) style |= LVS_NOCOLUMNHEADER;
    if (o.singleSelection) style |= LVS_SINGLESEL;
    if (!CreateControl(parent, WC_LISTVIEWW, style, WS_EX_CLIENTEDGE, id, r, {}, o.visible)) return false;
    // Double buffering keeps the rows from flickering when they are redrawn.
    DWORD ex = LVS_EX_DOUBLEBUFFER;
    if (o.rowSelect) ex |= LVS_EX_FULLROWSELECT;
    if (o.checkBoxes) ex |= LVS_EX_CHECKBOXES;
    // wParam is the mask: only these extended style bits are set.
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
    return true;
}

int ListView::AddColumn(std::string_view caption, int width, TextAlign align) {
    std::wstring w = SjisToWide(caption);
    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = AlignFormat(align);
    col.cx = width;
    col.pszText = w.data();
    // Appended after the last column, with its sub-item number equal to its position.
    int index = ColumnCount();
    col.iSubItem = index;
    return static_cast<int>(
        SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col)));
}

int ListView::ColumnCount() const {
    // Counted from the header control; 0 when the list has no header window.
    HWND header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

std::string ListView::ColumnCaption(int column) const {
    wchar_t buf[512] = {};
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = buf;
    col.cchTextMax = 512;
    if (!SendMessageW(Handle(), LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col))) return {};
    return WideToSjis(buf);
}

void ListView::SetColumnCaption(int column, std::string_view sjis) {
    std::wstring w = SjisToWide(sjis);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = w.data();
    SendMessageW(Handle(), LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
}

int ListView::ColumnWidth(int column) const {
    return static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

void ListView::SetColumnWidth(int column, int width) {
    SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

int ListView::Count() const { return Handle() ? static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)) : 0; }

void ListView::Reserve(int rows) {
    // Allocates room for that many rows in advance.
    if (Handle() && rows > 0)
        SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), LVSICF_NOINVALIDATEALL);
}

int ListView::AddRow(std::string_view caption) { return InsertRow(Count(), caption); }

int ListView::InsertRow(int index, std::string_view caption) {
    std::wstring w = SjisToWide(caption);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = w.data();
    return static_cast<int>(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void ListView::DeleteRow(int index) { SendMessageW(Handle(), LVM_DELETEITEM, static_cast<WPARAM>(index), 0); }

void ListView::Clear() { SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0); }

std::string ListView::Cell(int row, int column) const { return ListViewText(Handle(), row, column); }

void ListView::SetCell(int row, int column, std::string_view sjis) {
    std::wstring w = SjisToWide(sjis);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = w.data();
    SendMessageW(Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void ListView::ClearSubItems(int row) {
    for (int c = 1, n = ColumnCount(); c < n; ++c) SetCell(row, c, "");
}

bool ListView::Checked(int row) const {
    auto state =
        static_cast<UINT>(SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    // The state image sits in bits 12 to 15: 1 is unchecked, 2 checked and 0 no check box. A state
    // of 0x2000 is checked.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void ListView::SetChecked(int row, bool checked) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // INDEXTOSTATEIMAGEMASK(2) is 2 << 12.
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int ListView::SelectedIndex() const {
    // The first selected row, searching from -1; -1 when none.
    return Handle() ? static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED))
                    : -1;
}

void ListView::SetSelected(int row, bool selected) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Selected rows also get the focus rectangle.
    item.state = selected ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    // FALSE: scrolled until the row is wholly in view.
    if (selected) SendMessageW(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void ListView::ClearSelection() {
    // Each pass deselects the first selected row until none is left.
    for (int row = SelectedIndex(); row >= 0; row = SelectedIndex()) SetSelected(row, false);
}

bool HotKeyBox::Create(HWND parent, int id, const Rect& r) {
    return CreateControl(parent, HOTKEY_CLASSW, WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE, id, r);
}

// HKM_GETHOTKEY packs the virtual key in the low byte and the HOTKEYF_ modifiers in the high byte.
BYTE HotKeyBox::KeyCode() const { return Handle() ? LOBYTE(LOWORD(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0))) : 0; }

BYTE HotKeyBox::Modifiers() const { return Handle() ? HIBYTE(LOWORD(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0))) : 0; }

void HotKeyBox::SetKey(BYTE vk, BYTE modifiers) {
    if (Handle()) SendMessageW(Handle(), HKM_SETHOTKEY, MAKEWORD(vk, modifiers), 0);
}

// Defined here, where cell_edit.h makes CellEdit complete, so that cellEdit_ can be destroyed.
ListView::ListView() = default;
ListView::~ListView() = default;

bool ListView::EditCell(int row, int column) {
    // The cell edit is made on first use; its handler looks onCellEdited up when the text is
    // taken, so onCellEdited may be set or changed later.
    if (!cellEdit_) {
        cellEdit_ = std::make_unique<CellEdit>();
        cellEdit_->onTaken = [this](int r, int c, const std::string& text) {
            if (onCellEdited) onCellEdited(r, c, text);
        };
    }
    // It starts from the cell's current text; false when the cell is not there.
    return cellEdit_->Begin(*this, row, column, Cell(row, column));
}

bool ListView::EditingCell() const { return cellEdit_ && cellEdit_->Editing(); }

bool ListView::EditLabel(int row) {
    // The list takes the focus first; LVM_EDITLABELW gives the label's edit window, null when
    // editing does not start (without LVS_EDITLABELS, for one).
    if (!Handle()) return false;
    ::SetFocus(Handle());
    return SendMessageW(Handle(), LVM_EDITLABELW, static_cast<WPARAM>(row), 0) != 0;
}

void ListView::SortByCaption(std::function<int(const std::string&, const std::string&)> compare) {
    struct Row {
        std::vector<std::string> cells;
        bool checked, selected;
    };
    // At least one column, so the caption is read even when no column was added.
    int columns = std::max(1, ColumnCount());
    std::vector<Row> rows;
    for (int r = 0, n = Count(); r < n; ++r) {
        // selected records whether the row is the one SelectedIndex reports, the first selected.
        Row row{{}, Checked(r), SelectedIndex() == r};
        for (int c = 0; c < columns; ++c) row.cells.push_back(Cell(r, c));
        rows.push_back(std::move(row));
    }
    // Stable, so rows with equal captions keep their order; compare below 0 puts a before b.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return compare(a.cells[0], b.cells[0]) < 0; });
    // Both handlers are detached while the rows are rewritten in place, so the check and selection
    // changes made here are not reported; they come back when the function returns or throws.
    DetachGuard checkedGuard(onItemChecked);
    DetachGuard selectedGuard(onItemSelected);
    BeginUpdate();
    for (size_t r = 0; r < rows.size(); ++r) {
        int i = static_cast<int>(r);
        for (int c = 0; c < columns; ++c) SetCell(i, c, rows[r].cells[static_cast<size_t>(c)]);
        // Every row is given its check and selection, so a row that moved takes its own along.
        SetChecked(i, rows[r].checked);
        SetSelected(i, rows[r].selected);
    }
    EndUpdate();
}

void ListView::BeginUpdate() {
    // Counted as in ListBox::BeginUpdate.
    if (updates_++ == 0 && Handle()) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void ListView::EndUpdate() {
    if (updates_ > 0 && --updates_ == 0 && Handle()) {
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

LRESULT ListView::OnNotify(NMHDR* hdr, bool& handled) {
    switch (hdr->code) {
        case LVN_DELETEALLITEMS:
            // Nothing here follows single deletions: no LVN_DELETEITEM for
            // each row of a list emptied at once.
            handled = true;
            return TRUE;
        case LVN_ITEMCHANGED: {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
            // Only state changes of one row; iItem -1 stands for all rows.
            if (!(nm->uChanged & LVIF_STATE) || nm->iItem < 0) break;
            // Check state from the state image bits: a new row with check boxes goes 0 to 1 and is
            // not reported; a click going 1 to 2 reports checked.
            UINT oldImage = (nm->uOldState & LVIS_STATEIMAGEMASK) >> 12;
            UINT newImage = (nm->uNewState & LVIS_STATEIMAGEMASK) >> 12;
            // Image 0 is "no check box yet": the state a new row starts from.
            if (oldImage != 0 && newImage != 0 && oldImage != newImage && onItemChecked)
                onItemChecked(nm->iItem, newImage == 2);
            // Selection is reported separately, also when the same notification carries a check
            // change.
            bool wasSelected = nm->uOldState & LVIS_SELECTED;
            bool isSelected = nm->uNewState & LVIS_SELECTED;
            if (wasSelected != isSelected && onItemSelected) onItemSelected(nm->iItem, isSelected);
            break;
        }
        case NM_DBLCLK: {
            if (onCellDoubleClick) {
                const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
                // Which column the pointer was on, whatever the list says of
                // the sub-item (it tells only with LVS_EX_FULLROWSELECT).
                LVHITTESTINFO hit{};
                // LVM_SUBITEMHITTEST returns the row or -1; the cell is (-1, -1) when the
                // double-click missed every row. onCellDoubleClick runs before onDoubleClick.
                hit.pt = nm->ptAction;
                const int row =
                    static_cast<int>(SendMessageW(Handle(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
                onCellDoubleClick(row >= 0 ? hit.iItem : -1, row >= 0 ? hit.iSubItem : -1);
            }
            if (onDoubleClick) onDoubleClick();
            break;
        }
        case LVN_KEYDOWN: {
            const auto* nm = reinterpret_cast<const NMLVKEYDOWN*>(hdr);
            if (onKeyDown && onKeyDown(nm->wVKey)) {
                handled = true;
                return TRUE;
            }
            break;
        }
        case LVN_BEGINLABELEDITW: {
            auto* di = reinterpret_cast<NMLVDISPINFOW*>(hdr);
            handled = true;
            // Returning TRUE cancels the edit: onBeginLabelEdit can refuse a row; without it every
            // row may be edited.
            return (onBeginLabelEdit && !onBeginLabelEdit(di->item.iItem)) ? TRUE : FALSE;
        }
        case LVN_ENDLABELEDITW: {
            auto* di = reinterpret_cast<NMLVDISPINFOW*>(hdr);
            handled = true;
            // A null text means the edit was abandoned (Esc).
            if (!di->item.pszText) {
                if (onLabelEditAbandoned) onLabelEditAbandoned(di->item.iItem);
                return FALSE;
            }
            // With no handler, TRUE lets the list view take the typed text as the caption.
            if (!onLabelEdited) return TRUE;
            std::string text = WideToSjis(di->item.pszText);
            int row = di->item.iItem;
            // The handler decides: the caption changes only when it returns true.
            if (onLabelEdited(row, text)) SetCell(row, 0, text);
            // The caption, if any, was set above: the list view must not
            // overwrite it with what was typed.
            return FALSE;
        }
        default:
            break;
    }
    return 0;
}

POINT ListView::PopupPointForKeyboard() const {
    int row = SelectedIndex();
    RECT r{};
    if (row >= 0) {
        r.left = LVIR_LABEL;
        SendMessageW(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    }
    // Just below the selected row's label, 4 pixels in; with no selection the rectangle stays
    // empty and the point is the client area's top-left corner moved 4 pixels right.
    POINT pt{r.left + 4, r.bottom};
    ClientToScreen(Handle(), &pt);
    return pt;
}

// ---------------------------------------------------------------- Check list box

bool CheckListBox::Create(HWND parent, int id, const Rect& r) {
    // One column without a header, single selection, the selection shown also when the list has no
    // focus.
    DWORD style = WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    if (!CreateControl(parent, WC_LISTVIEWW, style, WS_EX_CLIENTEDGE, id, r)) return false;
    DWORD ex = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH;
    col.cx = r.Width();
    // The column is made with the outer width and then fitted to the client area, which excludes
    // the border.
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    FitColumn();
    return true;
}

void CheckListBox::FitColumn() {
    RECT c;
    GetClientRect(Handle(), &c);
    // The one column spans the client width, so each row runs the width of the box.
    SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(c.right - c.left, 0));
}

void CheckListBox::Clear() { SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0); }

int CheckListBox::Add(std::string_view sjis) {
    std::wstring w = SjisToWide(sjis);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // Appended after the last row.
    item.iItem = Count();
    item.pszText = w.data();
    return static_cast<int>(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int CheckListBox::Count() const {
    return Handle() ? static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)) : 0;
}

std::string CheckListBox::Item(int index) const { return ListViewText(Handle(), index, 0); }

bool CheckListBox::Checked(int index) const {
    auto state =
        static_cast<UINT>(SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void CheckListBox::SetChecked(int index, bool checked) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

LRESULT CheckListBox::OnNotify(NMHDR* hdr, bool&) {
    if (hdr->code == LVN_ITEMCHANGED) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        UINT oldImage = (nm->uOldState & LVIS_STATEIMAGEMASK) >> 12;
        UINT newImage = (nm->uNewState & LVIS_STATEIMAGEMASK) >> 12;
        // The same rule as ListView: only a change between two check states (1 and 2) of one row
        // is reported; the notification is never marked handled.
        if ((nm->uChanged & LVIF_STATE) && nm->iItem >= 0 && oldImage != 0 && newImage != 0 && oldImage != newImage &&
            onCheckChanged)
            onCheckChanged(nm->iItem, newImage == 2);
    }
    return 0;
}

bool CheckListBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_SIZE) {
        // Default handling first, so the client rectangle has its new size when the column is
        // fitted.
        result = CallDefault(msg, wParam, lParam);
        FitColumn();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- Tabs

bool TabControl::Create(HWND parent, int id, const Rect& r) {
    // WS_EX_CONTROLPARENT lets Tab move into the controls on the pages, which are children of the
    // tab control; WS_CLIPCHILDREN keeps it from painting over them.
    return CreateControl(parent, WC_TABCONTROLW, WS_TABSTOP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                         id, r);
}

int TabControl::AddTab(std::string_view caption) {
    std::wstring w = SjisToWide(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = w.data();
    int index = Count();
    return static_cast<int>(
        SendMessageW(Handle(), TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int TabControl::Count() const {
    return Handle() ? static_cast<int>(SendMessageW(Handle(), TCM_GETITEMCOUNT, 0, 0)) : 0;
}

std::string TabControl::TabCaption(int index) const {
    wchar_t buf[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = 256;
    if (!SendMessageW(Handle(), TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return {};
    return WideToSjis(buf);
}

int TabControl::SelectedIndex() const {
    return Handle() ? static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)) : -1;
}

void TabControl::SetSelectedIndex(int index) {
    if (Handle()) SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

Rect TabControl::DisplayRect() const {
    RECT r{};
    if (!Handle()) return {};
    GetClientRect(Handle(), &r);
    // TCM_ADJUSTRECT with FALSE shrinks the client rectangle to the area the tabs leave, in the
    // tab control's client coordinates, which are the pages' coordinates.
    SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return Rect{r.left, r.top, r.right, r.bottom};
}

LRESULT TabControl::OnNotify(NMHDR* hdr, bool&) {
    // TCN_SELCHANGE follows a change by the user; TCM_SETCURSEL sends none, so code that selects a
    // tab shows its page itself.
    if (hdr->code == TCN_SELCHANGE && onChange) onChange();
    return 0;
}

// ---------------------------------------------------------------- Panel

bool Panel::Create(HWND parent, int id, const Rect& r, Bevel bevel, std::string_view caption) {
    bevel_ = bevel;
    // A class of its own with the button-face background and double-click messages (CS_DBLCLKS);
    // WS_EX_CONTROLPARENT lets keyboard navigation enter its controls.
    return CreateWindowOf(L"KarveloPanel", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), WS_EX_CONTROLPARENT, SjisToWide(caption),
                          WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r.left, r.top, r.Width(),
                          r.Height(), parent, IdAsMenu(id));
}

void Panel::SetBevel(Bevel bevel) {
    bevel_ = bevel;
    // The edge is drawn in WM_PAINT, so the panel is repainted.
    if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

bool Panel::Enabled() const { return Handle() && IsWindowEnabled(Handle()); }

void Panel::SetEnabled(bool enabled) {
    if (Handle()) EnableWindow(Handle(), enabled);
}

LRESULT Panel::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND h = Handle();
    switch (msg) {
        case WM_GETFONT:
            // The parent's font, asked for again at each call, so controls created on the panel
            // take the form's font through any depth of panels.
            return SendMessageW(GetParent(h), WM_GETFONT, 0, 0);
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT r;
            GetClientRect(h, &r);
            // Only the outer edge, raised or sunken; the caption is centred on one line and grey
            // while the panel is disabled.
            if (bevel_ != Bevel::None)
                DrawEdge(dc, &r, bevel_ == Bevel::Raised ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
            std::wstring caption = SjisToWide(Text());
            if (!caption.empty()) {
                HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(h, WM_GETFONT, 0, 0)));
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
                DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                SelectObject(dc, old);
            }
            EndPaint(h, &ps);
            return 0;
        }
        case WM_LBUTTONUP:
            // A button release over the panel counts as a click.
            if (onClick) onClick();
            return 0;
        case WM_LBUTTONDBLCLK:
            if (onDoubleClick) onDoubleClick();
            return 0;
        default:
            break;
    }
    return DefaultHandling(msg, wParam, lParam);
}

// ---------------------------------------------------------------- Page control

bool PageControl::Create(HWND parent, int id, const Rect& r) {
    if (!tabs_.Create(parent, id, r)) return false;
    // A tab chosen by the user shows its page before onChange runs.
    tabs_.onChange = [this] {
        ShowActive();
        if (onChange) onChange();
    };
    return true;
}

Panel& PageControl::AddPage(std::string_view caption) {
    tabs_.AddTab(caption);
    auto page = std::make_unique<Panel>();
    // Pages are children of the tab control, so they paint over its display
    // area; their own children report to the page, which reflects.
    page->Create(tabs_.Handle(), 0, tabs_.DisplayRect());
    // pages_ holds the pages by pointer, so the reference returned stays valid as pages are added.
    pages_.push_back(std::move(page));
    // The first page selects the first tab when none is selected.
    if (tabs_.SelectedIndex() < 0) tabs_.SetSelectedIndex(0);
    ShowActive();
    return *pages_.back();
}

void PageControl::SetActivePage(int index) {
    tabs_.SetSelectedIndex(index);
    // TCM_SETCURSEL raises no TCN_SELCHANGE, so the page is shown here and onChange does not run.
    ShowActive();
}

void PageControl::SetBounds(const Rect& r) {
    tabs_.SetBounds(r);
    // The pages follow the tab control's new display area.
    PlacePages();
}

void PageControl::SetEnabled(bool enabled) {
    tabs_.SetEnabled(enabled);
    for (auto& p : pages_) p->SetEnabled(enabled);
}

void PageControl::ShowActive() {
    int active = tabs_.SelectedIndex();
    // Only the page of the selected tab is shown; with no selection (-1) every page is hidden.
    for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->SetVisible(static_cast<int>(i) == active);
}

void PageControl::PlacePages() {
    Rect r = tabs_.DisplayRect();
    for (auto& p : pages_) p->SetBounds(r);
}

// ---------------------------------------------------------------- Splitter

bool Splitter::Create(HWND parent, int id, const Rect& r, Orientation orientation, bool visible) {
    // Vertical moves sideways, along x; otherwise along y.
    orientation_ = orientation;
    return CreateWindowOf(L"KarveloSplitter", 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), 0, L"",
                          WS_CHILD | (visible ? WS_VISIBLE : 0), r.left, r.top, r.Width(), r.Height(), parent,
                          IdAsMenu(id));
}

LRESULT Splitter::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND h = Handle();
    bool vertical = orientation_ == Orientation::Vertical;
    switch (msg) {
        case WM_SETCURSOR:
            if (ApplyApplicationCursor()) return TRUE;
            // The sizing cursor only over the splitter's client area; the application cursor comes
            // first.
            if (LOWORD(lParam) == HTCLIENT) {
                SetCursor(LoadCursorW(nullptr, vertical ? IDC_SIZEWE : IDC_SIZENS));
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN:
            // grab_ is where the pointer pressed within the splitter; capture keeps the moves
            // coming when the pointer leaves it.
            grab_ = vertical ? GET_X_LPARAM(lParam) : GET_Y_LPARAM(lParam);
            dragging_ = true;
            SetCapture(h);
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) {
                POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                MapWindowPoints(h, GetParent(h), &pt, 1);
                // The pointer in the parent's coordinates less the grab gives where the splitter's
                // edge would go: pressed 2 pixels in and moved to x 150, pos is 148. The splitter
                // does not move itself; onMoved is told only when pos differs from where it is.
                int pos = (vertical ? pt.x : pt.y) - grab_;
                Rect now = Bounds();
                if (pos != (vertical ? now.left : now.top) && onMoved) onMoved(pos);
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) {
                dragging_ = false;
                ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Any loss of capture ends the drag, also the one ReleaseCapture above causes.
            dragging_ = false;
            return 0;
        default:
            break;
    }
    return DefaultHandling(msg, wParam, lParam);
}

}  // namespace karvelo::ui

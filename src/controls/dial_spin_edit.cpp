#include "controls/dial_spin_edit.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/dial_layout.h"
#include "controls/handler_errors.h"
#include "text/codepage.h"
#include "ui/application.h"
#include "ui/reflect.h"
#include "ui/subclass.h"

namespace karvelo {

namespace {

// Sets a flag for a scope and restores it on every way out, exceptions from
// handlers included.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : FFlag(flag), FOld(flag) { flag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

int WindowDpi(HWND hwnd) {
    UINT dpi = hwnd ? GetDpiForWindow(hwnd) : 0;
    return dpi ? static_cast<int>(dpi) : 96;
}

int WindowWidth(HWND hwnd) {
    RECT r{};
    if (!hwnd || !GetWindowRect(hwnd, &r)) return 0;
    return r.right - r.left;
}

wchar_t DecimalSeparator() {
    wchar_t buf[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) > 1) return buf[0];
    return L'.';
}

// Text heights on the screen's device context, by font. Every spin edit of a
// window shares one font, and under Wine each GetDC and GetTextMetrics is a
// trip to the server, so each font is measured once. The key is the font's
// description, not its handle: a handle may be reused for another font once
// the first is deleted.
int ScreenTextHeight(HFONT font) {
    struct Measured {
        LOGFONTW Font;
        int Height;
    };
    static std::vector<Measured> measured;
    static int screenHeight = -1;
    LOGFONTW lf{};
    const bool described = font && GetObjectW(font, sizeof lf, &lf) == sizeof lf;
    if (described) {
        for (const Measured& m : measured)
            if (std::memcmp(&m.Font, &lf, sizeof lf) == 0) return m.Height;
    } else if (screenHeight >= 0) {
        return screenHeight;
    }
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    TEXTMETRICW tm{};
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    GetTextMetricsW(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (described) {
        if (measured.size() >= 32) measured.clear();  // fonts made and dropped by the hundred
        measured.push_back({lf, tm.tmHeight});
    } else if (!font) {
        screenHeight = tm.tmHeight;
    }
    return tm.tmHeight;
}

// MinimumHeight for an edit showing `font` (none: the screen's default font).
int MinimumHeightFor(HFONT font) {
    const int screenHeight = ScreenTextHeight(nullptr);
    const int fontHeight = font ? ScreenTextHeight(font) : screenHeight;
    return karvelo::MinimumHeight(fontHeight, screenHeight, GetSystemMetrics(SM_CYBORDER));
}

void EnsureUpDownClass() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_UPDOWN_CLASS};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

}  // namespace

TDialSpinEdit::~TDialSpinEdit() {
    FDialPart.OnMouseDown = nullptr;
    FDialPart.OnMouseMove = nullptr;
    FDialPart.OnMouseUp = nullptr;
    FDialPart.OnCaptureLost = nullptr;
    if (FHandle) {
        HWND hwnd = FHandle;
        Detach();
        DestroyWindow(hwnd);
    }
}

bool TDialSpinEdit::Create(HWND parent, int id, int x, int y, int w, int h, HFONT font) {
    if (FHandle) return false;
    AlignmentStyle(FAlignment);  // an invalid alignment fails before any window exists
    // The window is born with the initial value under settings made before
    // creation: no OnChange for a control that nobody has seen yet.
    const std::wstring text = text::SjisToWide(FRules.ShowText(0));
    if (!CreateWindowAndParts(parent, id, x, y, w, h, text, WS_EX_CLIENTEDGE, WS_VISIBLE | WS_TABSTOP, font))
        return false;
    FChangePending = false;
    FLastText = Text();
    return true;
}

bool TDialSpinEdit::CreateWindowAndParts(HWND parent, int id, int x, int y, int w, int h, const std::wstring& text,
                                         DWORD exStyle, DWORD keepStyle, HFONT font) {
    EnsureUpDownClass();
    HINSTANCE module = GetModuleHandleW(nullptr);
    // ES_AUTOHSCROLL: without it a multi-line EDIT wraps a long number onto
    // a second, invisible line instead of scrolling it.
    DWORD style = WS_CHILD | WS_CLIPCHILDREN | ES_MULTILINE | ES_AUTOHSCROLL | AlignmentStyle(FAlignment) |
                  (FReadOnly ? ES_READONLY : 0) | (keepStyle & ~WS_VISIBLE);
    // Each window made, moved or re-measured here costs a few server trips
    // under Wine, and a window has many of these controls: everything is
    // made once, at its final size and place, and laid out once. The edit is
    // shown only when it is complete: a hidden EDIT skips the repainting
    // that its new font and text area would otherwise ask for.
    const int height = std::max(h, MinimumHeightFor(font));
    HWND hwnd = CreateWindowExW(exStyle, L"EDIT", text.c_str(), style, x, y, w, height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
    if (!hwnd) return false;
    if (!ui::Subclass(hwnd, &SubclassProc, this)) {
        DestroyWindow(hwnd);
        return false;
    }
    FHandle = hwnd;
    TFlagScope creating(FCreating);
    if (font) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    const int dpi = WindowDpi(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    const TDialParts p = karvelo::LayoutParts(client.right, client.bottom, ScalePx(kUpDownWidth, dpi),
                                              ScalePx(kDialWidth, dpi), (exStyle & WS_EX_CLIENTEDGE) != 0, dpi);
    FUpDownPart = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, p.UpDown.Left, p.UpDown.Top,
                                  p.UpDown.Width, p.UpDown.Height, hwnd, nullptr, module, nullptr);
    if (FUpDownPart) {
        // The up-down control picks its own width when it is created (Wine's
        // makes itself 16 wide); the layout keeps whatever width the part
        // has, so give it ours.
        PlacePart(FUpDownPart, hwnd, p.UpDown.Left, p.UpDown.Top, p.UpDown.Width, p.UpDown.Height);
        SendMessageW(FUpDownPart, UDM_SETRANGE32, static_cast<WPARAM>(-32768), 32767);
        SendMessageW(FUpDownPart, UDM_SETPOS32, 0, 0);
    }

    FDialPart.OnMouseDown = [this](TMouseButton b, TShiftState, int, int py) { DialMouseDown(b, py); };
    FDialPart.OnMouseMove = [this](TShiftState s, int, int py) { DialMouseMove(s, py); };
    FDialPart.OnMouseUp = [this](TMouseButton b, TShiftState, int, int) { DialMouseUp(b); };
    FDialPart.OnCaptureLost = [this] { EndDialDrag(); };
    FDialPart.Create(hwnd, p.Dial.Left, p.Dial.Top, p.Dial.Width, p.Dial.Height);

    if (!FUpDownPart || !FDialPart.Handle()) {
        Detach();
        DestroyWindow(hwnd);
        return false;
    }
    SetTextArea(false);
    if (keepStyle & WS_VISIBLE) ShowWindow(hwnd, SW_SHOWNA);
    return true;
}

void TDialSpinEdit::Detach() {
    if (FHandle) ui::RemoveSubclass(FHandle);
    FHandle = nullptr;
    FUpDownPart = nullptr;
}

std::wstring TDialSpinEdit::Text() const {
    if (!FHandle) return {};
    int n = GetWindowTextLengthW(FHandle);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(FHandle, s.data(), n + 1);
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

int64_t TDialSpinEdit::Value() const { return FRules.ReadValue(text::WideToSjis(Text())); }

void TDialSpinEdit::SetValue(int64_t value) { ReplaceText(text::SjisToWide(FRules.ShowText(value))); }

void TDialSpinEdit::ReplaceText(const std::wstring& text) {
    if (!FHandle) return;
    FChangePending = false;
    {
        TFlagScope api(FApiSetText);
        SetWindowTextW(FHandle, text.c_str());
    }
    // Raised here rather than inside WM_SETTEXT so that a handler's exception
    // reaches whoever wrote the value.
    if (FChangePending) {
        FChangePending = false;
        FireChange();
    }
}

void TDialSpinEdit::FireChange() {
    if (OnChange) OnChange();
}

void TDialSpinEdit::SetShowSign(bool show) {
    FRules.ShowSign = show;
    SetValue(Value());
}

void TDialSpinEdit::SetZeroSign(const std::string& sjis) {
    FRules.ZeroSign = sjis;
    SetValue(Value());
}

void TDialSpinEdit::SetReadOnly(bool readOnly) {
    FReadOnly = readOnly;
    if (FHandle) SendMessageW(FHandle, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void TDialSpinEdit::SetAlignment(TAlignment alignment) {
    if (alignment == FAlignment) return;
    if (!FHandle) {
        FAlignment = alignment;  // checked when the window is created
        return;
    }
    AlignmentStyle(alignment);  // throws while the old window is still whole

    // The EDIT reads its alignment style only when it is created.
    HWND old = FHandle;
    HWND parent = GetParent(old);
    const int id = GetDlgCtrlID(old);
    RECT r{};
    GetWindowRect(old, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    const std::wstring text = Text();
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(old, WM_GETFONT, 0, 0));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(old, GWL_EXSTYLE));
    const DWORD keepStyle = static_cast<DWORD>(GetWindowLongPtrW(old, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED | WS_TABSTOP);
    const bool hadFocus = GetFocus() == old;
    HWND before = GetWindow(old, GW_HWNDPREV);

    EndDialDrag();
    Detach();
    DestroyWindow(old);

    FAlignment = alignment;
    if (!CreateWindowAndParts(parent, id, r.left, r.top, r.right - r.left, r.bottom - r.top, text, exStyle, keepStyle,
                              font))
        return;
    // Back to the old place in the tab order.
    SetWindowPos(FHandle, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (hadFocus) SetFocus(FHandle);
}

int TDialSpinEdit::MinimumHeight() const {
    return MinimumHeightFor(FHandle ? reinterpret_cast<HFONT>(SendMessageW(FHandle, WM_GETFONT, 0, 0)) : nullptr);
}

void TDialSpinEdit::FitTextArea() { SetTextArea(true); }

void TDialSpinEdit::SetTextArea(bool redraw) {
    if (!FHandle) return;
    RECT client{};
    GetClientRect(FHandle, &client);
    TEdgeRect e = karvelo::FitTextArea(client.right, client.bottom, WindowWidth(FUpDownPart),
                                       WindowWidth(FDialPart.Handle()), WindowDpi(FHandle));
    RECT r{e.Left, e.Top, e.Right, e.Bottom};
    SendMessageW(FHandle, redraw ? EM_SETRECT : EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TDialSpinEdit::LayoutParts() {
    if (!FHandle || !FUpDownPart || !FDialPart.Handle()) return;
    RECT outer{};
    GetWindowRect(FHandle, &outer);
    const int minHeight = MinimumHeight();
    if (outer.bottom - outer.top < minHeight) {
        // The WM_SIZE this causes lays the parts out.
        SetWindowPos(FHandle, nullptr, 0, 0, outer.right - outer.left, minHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    RECT client{};
    GetClientRect(FHandle, &client);
    const bool border3d = (GetWindowLongPtrW(FHandle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    TDialParts p = karvelo::LayoutParts(client.right, client.bottom, WindowWidth(FUpDownPart),
                                        WindowWidth(FDialPart.Handle()), border3d, WindowDpi(FHandle));
    PlacePart(FDialPart.Handle(), FHandle, p.Dial.Left, p.Dial.Top, p.Dial.Width, p.Dial.Height);
    PlacePart(FUpDownPart, FHandle, p.UpDown.Left, p.UpDown.Top, p.UpDown.Width, p.UpDown.Height);
    FitTextArea();
}

void TDialSpinEdit::PlacePart(HWND part, HWND edit, int x, int y, int w, int h) {
    // A window moved to where it already is still costs Wine its server
    // trips and messages; a move of the edit that keeps its height, the
    // usual case, leaves the parts where they are.
    RECT r{};
    GetWindowRect(part, &r);
    MapWindowPoints(HWND_DESKTOP, edit, reinterpret_cast<POINT*>(&r), 2);
    if (r.left == x && r.top == y && r.right - r.left == w && r.bottom - r.top == h) return;
    SetWindowPos(part, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TDialSpinEdit::AcceptsChar(wchar_t c) const {
    DWORD selStart = 0;
    if (FHandle) SendMessageW(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), 0);
    return karvelo::AcceptsChar(static_cast<char32_t>(c), FEditorEnabled, static_cast<int>(selStart),
                                static_cast<char32_t>(DecimalSeparator()));
}

void TDialSpinEdit::StepValue(TUDBtnType button) {
    if (FReadOnly) {
        MessageBeep(MB_OK);
        return;
    }
    if (OnUpDownChanging) OnUpDownChanging(CurrentShiftState(), button);
    // Read after the handler, which may change Increment for this step.
    SetValue(FRules.StepTarget(Value(), button));
}

TShiftState TDialSpinEdit::CurrentShiftState() {
    TKeyStates k;
    k.Shift = GetKeyState(VK_SHIFT);
    k.Ctrl = GetKeyState(VK_CONTROL);
    k.LButton = GetKeyState(VK_LBUTTON);
    k.RButton = GetKeyState(VK_RBUTTON);
    k.MButton = GetKeyState(VK_MBUTTON);
    return ComposeShiftState(k);
}

void TDialSpinEdit::ResetUpDown() {
    if (FUpDownPart) SendMessageW(FUpDownPart, UDM_SETPOS32, 0, 0);
}

void TDialSpinEdit::DialMouseDown(TMouseButton button, int y) {
    if (button != TMouseButton::mbLeft || FReadOnly) return;
    FDialLastY = y;
    FDialPart.SetDown(true);
    FDialDragging = true;
    // The capture keeps the moves and the release coming while the pointer
    // is outside the small grip.
    SetCapture(FDialPart.Handle());
    ui::SetApplicationCursor(IDC_SIZENS);
}

void TDialSpinEdit::DialMouseMove(TShiftState shift, int y) {
    if (!shift.Contains(ssLeft) || !FDialPart.IsDown()) return;
    const int64_t dy = static_cast<int64_t>(y) - FDialLastY;
    FDialLastY = y;
    SetValue(FRules.DialTarget(Value(), dy));
}

void TDialSpinEdit::DialMouseUp(TMouseButton button) {
    if (button != TMouseButton::mbLeft) return;
    FDialPart.SetDown(false);
    if (FDialPart.Handle() && GetCapture() == FDialPart.Handle()) ReleaseCapture();
    EndDialDrag();
}

void TDialSpinEdit::EndDialDrag() {
    if (!FDialDragging) return;
    FDialDragging = false;
    FDialPart.SetDown(false);
    ui::ResetApplicationCursor();
}

LRESULT TDialSpinEdit::SubclassProc(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<TDialSpinEdit*>(owner);
    if (msg == WM_NCDESTROY) {
        self->Detach();
        return ui::CallOriginalProc(hwnd, msg, wParam, lParam);
    }
    try {
        return self->HandleMessage(msg, wParam, lParam);
    } catch (...) {
        ReportHandlerError(hwnd);
        return 0;
    }
}

LRESULT TDialSpinEdit::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ui::CallOriginalProc(FHandle, msg, wParam, lParam);
}

LRESULT TDialSpinEdit::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case ui::kReflectedCommand:
        if (HIWORD(wParam) == EN_CHANGE && reinterpret_cast<HWND>(lParam) == FHandle && !FInSetText) {
            // The EDIT also reports replacing a selection with the same text.
            std::wstring now = Text();
            if (now != FLastText) {
                FLastText = std::move(now);
                FireChange();
            }
        }
        return 0;

    case WM_SETTEXT: {
        const wchar_t* p = reinterpret_cast<const wchar_t*>(lParam);
        std::wstring next = p ? p : L"";
        if (next == Text()) return TRUE;
        LRESULT r;
        {
            // A multi-line EDIT sends no EN_CHANGE for WM_SETTEXT (a single-line
            // one does); the change is reported here, once, either way.
            TFlagScope inSet(FInSetText);
            r = Default(msg, wParam, lParam);
        }
        FLastText = Text();
        if (FApiSetText)
            FChangePending = true;
        else
            FireChange();
        return r;
    }

    case WM_CHAR:
        // Tab belongs to focus navigation; the multi-line EDIT would insert it.
        if (wParam == L'\t') return 0;
        if (!AcceptsChar(static_cast<wchar_t>(wParam))) {
            MessageBeep(MB_OK);
            return 0;
        }
        break;

    case WM_KEYDOWN:
        if (wParam == VK_UP)
            StepValue(TUDBtnType::btNext);
        else if (wParam == VK_DOWN)
            StepValue(TUDBtnType::btPrev);
        break;

    case WM_GETDLGCODE: {
        // A multi-line EDIT asks for every key, Tab included, which would keep
        // the dialog manager from moving the focus on; Enter still comes here.
        LRESULT code = Default(msg, wParam, lParam);
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) && m->wParam == VK_TAB)
            code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
        return code;
    }

    case WM_LBUTTONDOWN: {
        // The EDIT takes the focus while it handles the press.
        TFlagScope press(FLeftPress);
        return Default(msg, wParam, lParam);
    }

    case WM_SETFOCUS: {
        LRESULT r = Default(msg, wParam, lParam);
        if (FAutoSelect && !FLeftPress) SendMessageW(FHandle, EM_SETSEL, 0, -1);
        return r;
    }

    case WM_KILLFOCUS: {
        LRESULT r = Default(msg, wParam, lParam);
        const int64_t v = Value();
        const int64_t c = ClampValue(v);
        if (c != v) SetValue(c);
        return r;
    }

    case WM_CUT:
    case WM_PASTE:
        if (!FEditorEnabled || FReadOnly) return 0;
        break;

    case WM_SIZE: {
        // The EDIT resets its formatting rectangle to the client area here.
        LRESULT r = Default(msg, wParam, lParam);
        if (!FCreating) LayoutParts();
        return r;
    }

    case WM_SETFONT: {
        // A new font changes the minimum height and, like a resize, resets the
        // formatting rectangle; LayoutParts sets it again, or resizes the
        // control, whose WM_SIZE does.
        LRESULT r = Default(msg, wParam, lParam);
        if (!FCreating) LayoutParts();
        return r;
    }

    case WM_NOTIFY: {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
        if (h && h->hwndFrom == FUpDownPart && FUpDownPart && h->code == UDN_DELTAPOS) {
            const NMUPDOWN* n = reinterpret_cast<const NMUPDOWN*>(lParam);
            if (n->iDelta > 0)
                StepValue(TUDBtnType::btNext);
            else if (n->iDelta < 0)
                StepValue(TUDBtnType::btPrev);
            return 0;
        }
        break;
    }

    case WM_VSCROLL:
        if (FUpDownPart && reinterpret_cast<HWND>(lParam) == FUpDownPart) {
            // Back to the middle of the range on release, so the arrows never
            // stick at either end. Never passed on: the multi-line EDIT would
            // scroll its text.
            if (LOWORD(wParam) == SB_ENDSCROLL) ResetUpDown();
            return 0;
        }
        break;
    }
    return Default(msg, wParam, lParam);
}

}  // namespace karvelo

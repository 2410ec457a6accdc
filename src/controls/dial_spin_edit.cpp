#include "controls/dial_spin_edit.h"

#include <windowsx.h>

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

// Holding an arrow steps once at the press, again after the first delay and
// then at the repeat rate, as the system's up-down control does.
constexpr UINT_PTR kArrowTimer = 0x4B44;
constexpr UINT kArrowFirstDelay = 500;
constexpr UINT kArrowRepeatDelay = 50;

bool IsMouseButtonMessage(UINT msg) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_MBUTTONUP:
            return true;
        default:
            return false;
    }
}

}  // namespace

TDialSpinEdit::~TDialSpinEdit() {
    FDialPart.OnMouseDown = nullptr;
    FDialPart.OnMouseMove = nullptr;
    FDialPart.OnMouseUp = nullptr;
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
    if (!font) font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0));
    if (!CreateWindowAndParts(parent, id, x, y, w, h, text, WS_EX_CLIENTEDGE, WS_VISIBLE | WS_TABSTOP, font))
        return false;
    FChangePending = false;
    FLastText = Text();
    return true;
}

bool TDialSpinEdit::CreateWindowAndParts(HWND parent, int id, int x, int y, int w, int h, const std::wstring& text,
                                         DWORD exStyle, DWORD keepStyle, HFONT font) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    // ES_AUTOHSCROLL: without it a multi-line EDIT wraps a long number onto
    // a second, invisible line instead of scrolling it.
    DWORD style = WS_CHILD | WS_CLIPCHILDREN | ES_MULTILINE | ES_AUTOHSCROLL | AlignmentStyle(FAlignment) |
                  (FReadOnly ? ES_READONLY : 0) | (keepStyle & ~WS_VISIBLE);
    // Each window made, moved or re-measured here costs a few server trips
    // under Wine, and a window has many of these controls: the edit is made
    // once, at its final size, and laid out once. It is shown only when it is
    // complete: a hidden EDIT skips the repainting that its new font and text
    // area would otherwise ask for.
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

    FDialPart.OnMouseDown = [this](TMouseButton b, TShiftState, int, int py) { DialMouseDown(b, py); };
    FDialPart.OnMouseMove = [this](TShiftState st, int, int py) { DialMouseMove(st, py); };
    FDialPart.OnMouseUp = [this](TMouseButton b, TShiftState, int, int) { DialMouseUp(b); };
    PlaceParts();
    SetTextArea(false);
    if (keepStyle & WS_VISIBLE) ShowWindow(hwnd, SW_SHOWNA);
    return true;
}

void TDialSpinEdit::Detach() {
    // A drag cut short by the window going away still gives the cursor back.
    EndDialDrag();
    if (FHandle) ui::RemoveSubclass(FHandle);
    FHandle = nullptr;
    FUpDownPart.Detach();
    FDialPart.Detach();
    FHeldArrow = TArrow::None;
    FOverHeldArrow = false;
    FTrackingLeave = false;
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
    const DWORD keepStyle =
        static_cast<DWORD>(GetWindowLongPtrW(old, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED | WS_TABSTOP);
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
    TEdgeRect e = karvelo::FitTextArea(client.right, client.bottom, FUpDownPart.Bounds().Width,
                                       FDialPart.Bounds().Width, WindowDpi(FHandle));
    RECT r{e.Left, e.Top, e.Right, e.Bottom};
    SendMessageW(FHandle, redraw ? EM_SETRECT : EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TDialSpinEdit::LayoutParts() {
    if (!FHandle) return;
    RECT outer{};
    GetWindowRect(FHandle, &outer);
    const int minHeight = MinimumHeight();
    if (outer.bottom - outer.top < minHeight) {
        // The WM_SIZE this causes lays the parts out.
        SetWindowPos(FHandle, nullptr, 0, 0, outer.right - outer.left, minHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    PlaceParts();
    FitTextArea();
}

void TDialSpinEdit::PlaceParts() {
    RECT client{};
    GetClientRect(FHandle, &client);
    const int dpi = WindowDpi(FHandle);
    const bool border3d = (GetWindowLongPtrW(FHandle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    const TDialParts p = karvelo::LayoutParts(client.right, client.bottom, ScalePx(kUpDownWidth, dpi),
                                              ScalePx(kDialWidth, dpi), border3d, dpi);
    FUpDownPart.Place(FHandle, p.UpDown);
    FDialPart.Place(FHandle, p.Dial);
}

RECT TDialSpinEdit::PartsRect() const {
    RECT client{};
    GetClientRect(FHandle, &client);
    const TPartRect& u = FUpDownPart.Bounds();
    const TPartRect& d = FDialPart.Bounds();
    RECT parts{std::min(u.Left, d.Left), std::min(u.Top, d.Top), std::max(u.Left + u.Width, d.Left + d.Width),
               std::max(u.Top + u.Height, d.Top + d.Height)};
    RECT shown{};
    IntersectRect(&shown, &parts, &client);
    return shown;
}

void TDialSpinEdit::PaintParts(HDC dc) {
    // Clipped to the client area: the arrows reach a pixel into the border,
    // where a child window there would have been clipped too.
    const int saved = SaveDC(dc);
    RECT parts = PartsRect();
    IntersectClipRect(dc, parts.left, parts.top, parts.right, parts.bottom);
    FUpDownPart.Paint(dc);
    FDialPart.Paint(dc);
    RestoreDC(dc, saved);
}

LRESULT TDialSpinEdit::PaintInto(HDC dc, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The EDIT leaves the DC clipped to its text area.
    const int saved = SaveDC(dc);
    LRESULT r = Default(msg, wParam, lParam);
    RestoreDC(dc, saved);
    PaintParts(dc);
    return r;
}

LRESULT TDialSpinEdit::Paint(WPARAM wParam, LPARAM lParam) {
    if (wParam) return PaintInto(reinterpret_cast<HDC>(wParam), WM_PAINT, wParam, lParam);
    // The parts are taken out of the update region first, so that the EDIT
    // never paints its background over them (no flicker), and drawn after.
    RECT parts = PartsRect();
    RECT update{}, both{};
    const bool partsDue = GetUpdateRect(FHandle, &update, FALSE) && IntersectRect(&both, &update, &parts);
    if (partsDue) ValidateRect(FHandle, &parts);
    LRESULT r = Default(WM_PAINT, wParam, lParam);
    if (partsDue) {
        // Not GetDC: the EDIT's class draws with its parent's clipping.
        if (HDC dc = GetDCEx(FHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS)) {
            PaintParts(dc);
            ReleaseDC(FHandle, dc);
        }
    }
    return r;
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

// ---- the arrows

void TDialSpinEdit::ArrowDown(TArrow arrow) {
    FHeldArrow = arrow;
    FOverHeldArrow = true;
    FUpDownPart.SetPressed(arrow);
    FUpDownPart.SetHot(arrow);
    // The capture keeps the release coming wherever the pointer goes.
    SetCapture(FHandle);
    SetTimer(FHandle, kArrowTimer, kArrowFirstDelay, nullptr);
    ArrowStep();
}

void TDialSpinEdit::ArrowMove(int x, int y) {
    const TArrow over = FUpDownPart.ArrowAt(x, y);
    FOverHeldArrow = over == FHeldArrow;
    // Shown pressed, and repeating, only while the pointer is on it.
    FUpDownPart.SetPressed(FOverHeldArrow ? FHeldArrow : TArrow::None);
    FUpDownPart.SetHot(over);
}

void TDialSpinEdit::ArrowRepeat() {
    if (FHeldArrow == TArrow::None) {
        KillTimer(FHandle, kArrowTimer);
        return;
    }
    SetTimer(FHandle, kArrowTimer, kArrowRepeatDelay, nullptr);
    if (FOverHeldArrow) ArrowStep();
}

void TDialSpinEdit::ArrowStep() { StepValue(FHeldArrow == TArrow::Up ? TUDBtnType::btNext : TUDBtnType::btPrev); }

void TDialSpinEdit::ArrowUp() {
    EndArrowPress();
    if (GetCapture() == FHandle) ReleaseCapture();
}

void TDialSpinEdit::EndArrowPress() {
    if (FHeldArrow == TArrow::None) return;
    FHeldArrow = TArrow::None;
    FOverHeldArrow = false;
    KillTimer(FHandle, kArrowTimer);
    FUpDownPart.SetPressed(TArrow::None);
}

bool TDialSpinEdit::PartsMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    // Held by the grip or an arrow: everything goes there.
    if (FDialDragging) {
        if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP) FDialPart.MouseInput(msg, wParam, lParam);
        return true;
    }
    if (FHeldArrow != TArrow::None) {
        if (msg == WM_MOUSEMOVE) ArrowMove(x, y);
        if (msg == WM_LBUTTONUP) ArrowUp();
        return true;
    }
    if (msg == WM_MOUSEMOVE) {
        // Hover, while no button is held (a held one may be the EDIT's own
        // selection drag): a visual style shows the arrow under the pointer.
        if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
            const TArrow over = FUpDownPart.ArrowAt(x, y);
            FUpDownPart.SetHot(over);
            if (over != TArrow::None && !FTrackingLeave) {
                TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, FHandle, 0};
                FTrackingLeave = TrackMouseEvent(&tme) != FALSE;
            }
        }
        return false;
    }
    if (!IsMouseButtonMessage(msg)) return false;
    if (FDialPart.Contains(x, y)) {
        FDialPart.MouseInput(msg, wParam, lParam);
        return true;
    }
    const TPartRect& u = FUpDownPart.Bounds();
    if (x < u.Left || x >= u.Left + u.Width) return false;
    // The left button works the arrows; the others go on to the EDIT (its
    // context menu), as they did from a child up-down control.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        const TArrow arrow = FUpDownPart.ArrowAt(x, y);
        if (arrow != TArrow::None) ArrowDown(arrow);
        return true;
    }
    return msg == WM_LBUTTONUP;
}

bool TDialSpinEdit::PartsCursor() {
    POINT pt{};
    if (!GetCursorPos(&pt) || !ScreenToClient(FHandle, &pt)) return false;
    RECT parts = PartsRect();
    if (!PtInRect(&parts, pt)) return false;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return true;
}

// ---- the grip

void TDialSpinEdit::DialMouseDown(TMouseButton button, int y) {
    if (button != TMouseButton::mbLeft || FReadOnly) return;
    FDialLastY = y;
    FDialPart.SetDown(true);
    FDialDragging = true;
    // The capture keeps the moves and the release coming while the pointer
    // is outside the small grip.
    SetCapture(FHandle);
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
    const bool dragging = FDialDragging;
    EndDialDrag();
    if (dragging && FHandle && GetCapture() == FHandle) ReleaseCapture();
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
            if (FApiSetText) FChangePending = true;
            else FireChange();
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
            if (wParam == VK_UP) StepValue(TUDBtnType::btNext);
            else if (wParam == VK_DOWN) StepValue(TUDBtnType::btPrev);
            break;

        case WM_GETDLGCODE: {
            // A multi-line EDIT asks for every key, Tab included, which would keep
            // the dialog manager from moving the focus on; Enter still comes here.
            // Esc goes to the window as in any other box: a multi-line EDIT
            // given Esc by the dialog manager posts WM_CLOSE to its parent,
            // which on the main window would quit the program.
            LRESULT code = Default(msg, wParam, lParam);
            const MSG* m = reinterpret_cast<const MSG*>(lParam);
            if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
                (m->wParam == VK_TAB || m->wParam == VK_ESCAPE))
                code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
            return code;
        }

        case WM_LBUTTONDOWN: {
            if (PartsMouse(msg, wParam, lParam)) return 0;
            // The EDIT takes the focus while it handles the press.
            TFlagScope press(FLeftPress);
            return Default(msg, wParam, lParam);
        }

        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_MBUTTONUP:
        case WM_MOUSEMOVE:
            if (PartsMouse(msg, wParam, lParam)) return 0;
            break;

        case WM_MOUSELEAVE:
            FTrackingLeave = false;
            FUpDownPart.SetHot(TArrow::None);
            break;

        case WM_CAPTURECHANGED:
            // Released, or taken by another window (a message box, a menu).
            if (reinterpret_cast<HWND>(lParam) != FHandle) {
                EndArrowPress();
                EndDialDrag();
            }
            break;

        case WM_TIMER:
            if (wParam == kArrowTimer) {
                ArrowRepeat();
                return 0;
            }
            break;

        case WM_SETCURSOR:
            if (reinterpret_cast<HWND>(wParam) == FHandle && LOWORD(lParam) == HTCLIENT && PartsCursor()) return TRUE;
            break;

        case WM_PAINT:
            return Paint(wParam, lParam);

        case WM_PRINTCLIENT:
            return PaintInto(reinterpret_cast<HDC>(wParam), msg, wParam, lParam);

        case WM_ERASEBKGND: {
            // The parts paint their own background.
            HDC dc = reinterpret_cast<HDC>(wParam);
            const int saved = SaveDC(dc);
            RECT parts = PartsRect();
            ExcludeClipRect(dc, parts.left, parts.top, parts.right, parts.bottom);
            LRESULT r = Default(msg, wParam, lParam);
            RestoreDC(dc, saved);
            return r;
        }

        case WM_THEMECHANGED:
            FUpDownPart.ThemeChanged();
            break;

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
    }
    return Default(msg, wParam, lParam);
}

}  // namespace karvelo

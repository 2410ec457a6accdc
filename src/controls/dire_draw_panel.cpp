/*
 * Keeps the grip's place, pressed state and drawing, and passes mouse input on to it. Place
 * records the host and rectangle. SetDown invalidates that rectangle on the host, so the host's
 * next paint calls Paint, which reads FDown to choose the bevel colours and the diamond.
 * MouseInput turns host coordinates into grip coordinates and sends each message to its callback.
 * Detach clears the host and the pressed state, so no repaint goes to a window that is gone.
 */
#include "controls/dire_draw_panel.h"

#include <windowsx.h>

namespace karvelo {

namespace {

// Marks each held MK_ flag with the high bit set, the way GetKeyState reports a key that is down,
// so ComposeShiftState reads message flags as it would read live key states.
TShiftState ShiftFromKeyFlags(WPARAM keys) {
    auto held = [keys](unsigned flag) -> int16_t { return (keys & flag) ? int16_t(-0x8000) : int16_t(0); };
    TKeyStates k;
    k.Shift = held(MK_SHIFT);
    k.Ctrl = held(MK_CONTROL);
    k.LButton = held(MK_LBUTTON);
    k.RButton = held(MK_RBUTTON);
    k.MButton = held(MK_MBUTTON);
    return ComposeShiftState(k);
}

// One line of the bevel, drawn as a filled strip so that its ends are exact.
void Strip(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
}

}  // namespace

void TDireDrawPanel::Place(HWND host, const TPartRect& bounds) {
    FHost = host;
    FBounds = bounds;
}

void TDireDrawPanel::Detach() {
    FHost = nullptr;
    FDown = false;
}

// Half-open on the right and bottom: with Left 80 and Width 16, x runs from 80 to 95.
bool TDireDrawPanel::Contains(int x, int y) const {
    return x >= FBounds.Left && x < FBounds.Left + FBounds.Width && y >= FBounds.Top &&
           y < FBounds.Top + FBounds.Height;
}

void TDireDrawPanel::SetDown(bool pressed) {
    // An unchanged state returns before invalidating, so nothing is repainted needlessly.
    if (FDown == pressed) return;
    FDown = pressed;
    if (FHost) {
        RECT r{FBounds.Left, FBounds.Top, FBounds.Left + FBounds.Width, FBounds.Top + FBounds.Height};
        // FALSE skips erasing the background, since Paint fills the whole rectangle itself.
        InvalidateRect(FHost, &r, FALSE);
    }
}

void TDireDrawPanel::MouseInput(UINT msg, WPARAM wParam, LPARAM lParam) {
    // With Left 80, a host x of 90 gives 10; while captured, points outside give negatives or
    // values past the width.
    const int x = GET_X_LPARAM(lParam) - FBounds.Left;
    const int y = GET_Y_LPARAM(lParam) - FBounds.Top;
    const TShiftState shift = ShiftFromKeyFlags(wParam);
    switch (msg) {
        case WM_LBUTTONDOWN:
        // A double click counts as a press, so a quick second click still reaches OnMouseDown.
        case WM_LBUTTONDBLCLK:
            if (OnMouseDown) OnMouseDown(TMouseButton::mbLeft, shift, x, y);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            if (OnMouseDown) OnMouseDown(TMouseButton::mbRight, shift, x, y);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            if (OnMouseDown) OnMouseDown(TMouseButton::mbMiddle, shift, x, y);
            break;
        case WM_MOUSEMOVE:
            if (OnMouseMove) OnMouseMove(shift, x, y);
            break;
        case WM_LBUTTONUP:
            if (OnMouseUp) OnMouseUp(TMouseButton::mbLeft, shift, x, y);
            break;
        case WM_RBUTTONUP:
            if (OnMouseUp) OnMouseUp(TMouseButton::mbRight, shift, x, y);
            break;
        case WM_MBUTTONUP:
            if (OnMouseUp) OnMouseUp(TMouseButton::mbMiddle, shift, x, y);
            break;
        default:
            break;
    }
}

void TDireDrawPanel::Paint(HDC dc) const {
    const RECT rc{FBounds.Left, FBounds.Top, FBounds.Left + FBounds.Width, FBounds.Top + FBounds.Height};
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));

    // Raised: light above and left, shadow below and right; pressed swaps them.
    HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    HBRUSH topLeft = FDown ? shadow : light;
    HBRUSH bottomRight = FDown ? light : shadow;
    // The top and left strips stop one pixel short, so the bottom-right colour owns both far
    // corners.
    Strip(dc, rc.left, rc.top, rc.right - 1, rc.top + 1, topLeft);
    Strip(dc, rc.left, rc.top, rc.left + 1, rc.bottom - 1, topLeft);
    Strip(dc, rc.right - 1, rc.top, rc.right, rc.bottom, bottomRight);
    Strip(dc, rc.left, rc.bottom - 1, rc.right, rc.bottom, bottomRight);

    // With no host, or a DPI of 0, the diamond is sized for 96.
    const UINT hostDpi = FHost ? GetDpiForWindow(FHost) : 0;
    const int dpi = hostDpi ? static_cast<int>(hostDpi) : 96;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    for (const TSegment& s : DiamondSegments(FDown, dpi)) {
        MoveToEx(dc, rc.left + s.X1, rc.top + s.Y1, nullptr);
        LineTo(dc, rc.left + s.X2, rc.top + s.Y2);
    }
    // The old pen is selected back before DeleteObject, because a pen still selected into a DC
    // must not be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

}  // namespace karvelo

#include "controls/up_down_part.h"

#include <vssym32.h>

namespace karvelo {

namespace {

bool Inside(const TPartRect& r, int x, int y) {
    return x >= r.Left && x < r.Left + r.Width && y >= r.Top && y < r.Top + r.Height;
}

}  // namespace

TUpDownPart::~TUpDownPart() { CloseTheme(); }

void TUpDownPart::Place(HWND host, const TPartRect& bounds) {
    if (host == FHost && bounds == FBounds) return;
    if (host != FHost) CloseTheme();
    Invalidate();
    FHost = host;
    FBounds = bounds;
    Invalidate();
}

void TUpDownPart::Detach() {
    CloseTheme();
    FHost = nullptr;
    FPressed = FHot = TArrow::None;
}

TPartRect TUpDownPart::ArrowRect(TArrow arrow) const {
    const TArrowRects a = SplitArrows(FBounds);
    return arrow == TArrow::Up ? a.Up : arrow == TArrow::Down ? a.Down : TPartRect{};
}

TArrow TUpDownPart::ArrowAt(int x, int y) const {
    if (Inside(ArrowRect(TArrow::Up), x, y)) return TArrow::Up;
    if (Inside(ArrowRect(TArrow::Down), x, y)) return TArrow::Down;
    return TArrow::None;
}

void TUpDownPart::SetPressed(TArrow arrow) {
    if (arrow == FPressed) return;
    FPressed = arrow;
    Invalidate();
}

void TUpDownPart::SetHot(TArrow arrow) {
    if (arrow == FHot) return;
    FHot = arrow;
    // Only a visual style shows the arrow under the pointer.
    if (FTheme || !FThemeOpened) Invalidate();
}

void TUpDownPart::Invalidate() const {
    // A hidden window is painted whole when it shows; each invalidation is
    // a server trip under Wine.
    if (!FHost || FBounds.Width <= 0 || FBounds.Height <= 0 || !IsWindowVisible(FHost)) return;
    RECT r{FBounds.Left, FBounds.Top, FBounds.Left + FBounds.Width, FBounds.Top + FBounds.Height};
    InvalidateRect(FHost, &r, FALSE);
}

void TUpDownPart::ThemeChanged() {
    CloseTheme();
    Invalidate();
}

void TUpDownPart::CloseTheme() {
    if (FTheme) CloseThemeData(FTheme);
    FTheme = nullptr;
    FThemeOpened = false;
}

void TUpDownPart::Paint(HDC dc) {
    if (FBounds.Width <= 0 || FBounds.Height <= 0) return;
    if (!FThemeOpened && FHost) {
        FTheme = OpenThemeData(FHost, L"Spin");
        FThemeOpened = true;
    }
    // Drawn at its own origin in a bitmap of its whole size, as into the DC
    // of a window of its own, then copied where the host shows it: the
    // visual style draws a rectangle that reaches beyond the clipping (the
    // row above and below) with its middle out of place under Wine.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = mem ? CreateCompatibleBitmap(dc, FBounds.Width, FBounds.Height) : nullptr;
    if (!bitmap) {
        if (mem) DeleteDC(mem);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    // The up-down control's own background shows in the row between the
    // arrows of an odd height.
    RECT all{0, 0, FBounds.Width, FBounds.Height};
    FillRect(mem, &all, GetSysColorBrush(COLOR_BTNFACE));
    for (TArrow arrow : {TArrow::Up, TArrow::Down}) {
        const TPartRect a = ArrowRect(arrow);
        RECT r{a.Left - FBounds.Left, a.Top - FBounds.Top, a.Left - FBounds.Left + a.Width,
               a.Top - FBounds.Top + a.Height};
        const bool pressed = FPressed == arrow;
        if (FTheme) {
            const int part = arrow == TArrow::Up ? SPNP_UP : SPNP_DOWN;
            // The up and down states share their numbers (UPS_* and DNS_*).
            const int state = pressed ? UPS_PRESSED : FHot == arrow ? UPS_HOT : UPS_NORMAL;
            DrawThemeBackground(FTheme, mem, part, state, &r, nullptr);
        } else {
            DrawFrameControl(mem, &r, DFC_SCROLL,
                             (arrow == TArrow::Up ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) | (pressed ? DFCS_PUSHED : 0));
        }
    }
    BitBlt(dc, FBounds.Left, FBounds.Top, FBounds.Width, FBounds.Height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

}  // namespace karvelo

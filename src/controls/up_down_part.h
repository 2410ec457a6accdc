#pragma once
// The up-down arrow pair of a dial spin edit, drawn inside the spin edit's
// own window as the system's up-down control draws itself: the visual
// style's spin buttons (normal, hot under the pointer, pressed), or the
// classic scroll arrows when no style is active. It keeps where it sits and
// how each arrow shows; its owner handles the mouse and the stepping.
//
// A window of its own for the arrows (and one for the grip) tripled what
// each spin edit cost to create, and a form holds more than a dozen of them.
#include <windows.h>

#include <uxtheme.h>

#include "controls/dial_layout.h"

namespace karvelo {

enum class TArrow { None, Up, Down };

class TUpDownPart {
public:
    TUpDownPart() = default;
    ~TUpDownPart();
    TUpDownPart(const TUpDownPart&) = delete;
    TUpDownPart& operator=(const TUpDownPart&) = delete;

    // The arrows' place in the host window's client area. It may reach one
    // pixel beyond the client area above and below, where the host's client
    // edge clips it, as a child window there would be clipped.
    void Place(HWND host, const TPartRect& bounds);
    // The host window is gone.
    void Detach();
    const TPartRect& Bounds() const { return FBounds; }
    TPartRect ArrowRect(TArrow arrow) const;
    // The arrow under a point of the host's client area, if any.
    TArrow ArrowAt(int x, int y) const;

    // The arrow shown pressed, and the arrow under the pointer (shown hot
    // under a visual style); each change repaints the arrows.
    TArrow Pressed() const { return FPressed; }
    void SetPressed(TArrow arrow);
    TArrow Hot() const { return FHot; }
    void SetHot(TArrow arrow);

    // Draws the arrows into a DC of the host's client area.
    void Paint(HDC dc);
    // The visual style changed: the next paint opens it again.
    void ThemeChanged();
    void Invalidate() const;

private:
    void CloseTheme();

    HWND FHost = nullptr;
    TPartRect FBounds;
    TArrow FPressed = TArrow::None;
    TArrow FHot = TArrow::None;
    HTHEME FTheme = nullptr;
    bool FThemeOpened = false;
};

}  // namespace karvelo

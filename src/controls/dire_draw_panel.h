#pragma once
// The dial grip at the right edge of a dial spin edit: a button-face area
// with a one-pixel bevel, raised or pressed, and a small diamond mark. It is
// drawn inside the spin edit's own window (see up_down_part.h for why there
// is no window of its own), keeps and shows the pressed state, and hands the
// mouse input its owner routes to it to the callbacks below.
#include <windows.h>

#include <functional>

#include "controls/dial_layout.h"
#include "controls/dial_rules.h"

namespace karvelo {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

class TDireDrawPanel {
public:
    TDireDrawPanel() = default;
    TDireDrawPanel(const TDireDrawPanel&) = delete;
    TDireDrawPanel& operator=(const TDireDrawPanel&) = delete;

    // The grip's place in the host window's client area (its repaints go
    // there; the host may be none, for drawing into a DC alone).
    void Place(HWND host, const TPartRect& bounds);
    // The host window is gone: raised, and nowhere to repaint.
    void Detach();
    HWND Host() const { return FHost; }
    const TPartRect& Bounds() const { return FBounds; }
    bool Contains(int x, int y) const;

    // True exactly when the bevel shows pressed.
    bool IsDown() const { return FDown; }
    // Pressed or raised; repaints when it changes.
    void SetDown(bool pressed);

    // A mouse message of the host (button down, move or up; the point in
    // the host's client coordinates) goes to the callbacks below in the
    // grip's own coordinates, negative or beyond its size while the owner
    // holds the capture. The shift state comes from the message's key flags.
    void MouseInput(UINT msg, WPARAM wParam, LPARAM lParam);
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
    std::function<void(TShiftState, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;

    // Draws the grip as it shows now into a DC of the host's client area.
    void Paint(HDC dc) const;

private:
    HWND FHost = nullptr;
    TPartRect FBounds;
    bool FDown = false;
};

}  // namespace karvelo

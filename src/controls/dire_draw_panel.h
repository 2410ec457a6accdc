#pragma once
// The dial grip at the right edge of a dial spin edit: a button-face panel
// with a one-pixel bevel, raised or pressed, and a small diamond mark. It only
// keeps and shows the pressed state; its owner handles the mouse through the
// callbacks below.
#include <windows.h>

#include <functional>

#include "controls/dial_rules.h"

namespace karvelo {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

class TDireDrawPanel {
public:
    TDireDrawPanel() = default;
    ~TDireDrawPanel();
    TDireDrawPanel(const TDireDrawPanel&) = delete;
    TDireDrawPanel& operator=(const TDireDrawPanel&) = delete;

    // A visible child of `parent` at the given client rectangle, raised.
    bool Create(HWND parent, int x, int y, int w, int h);
    HWND Handle() const { return FHandle; }

    // True exactly when the bevel shows pressed.
    bool IsDown() const { return FDown; }
    // Pressed or raised; repaints when it changes.
    void SetDown(bool pressed);

    // Mouse input in the panel's client coordinates (negative or beyond the
    // size while the owner holds the capture). The shift state comes from the
    // message's key flags.
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
    std::function<void(TShiftState, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;
    // The mouse capture went elsewhere (released, or taken by another window).
    std::function<void()> OnCaptureLost;

    // Draws the panel as it shows now into `dc` (its client area at 0,0).
    void Paint(HDC dc) const;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
    bool FDown = false;
};

}  // namespace karvelo

#pragma once
// Where the target dialog's controls go, from the sizes given at 96 DPI.
// A pure computation so it is tested without a window.

namespace karvelo::delivery {

struct LayoutRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const LayoutRect&) const = default;
};

struct DestEditLayout {
    int clientWidth = 0, clientHeight = 0;
    LayoutRect radio[4];  // RadioButton1..RadioButton4
    LayoutRect button1, button2, checkBox1;
    int fontHeight = 0;  // LOGFONT lfHeight of 8-point Tahoma (negative: character height)
};

// Rounds like MulDiv(value, dpi, 96).
int ScaleForDpi(int value, int dpi);
DestEditLayout ComputeDestEditLayout(int dpi);

}  // namespace karvelo::delivery

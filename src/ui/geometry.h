#pragma once
// Rectangles and DPI scaling for layout code. Portable: the layout arithmetic
// is tested natively; the Win32 side converts to RECT at the boundary.
#include <algorithm>

namespace karvelo::ui {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr Rect FromSize(int x, int y, int width, int height) { return Rect{x, y, x + width, y + height}; }
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Sizes in the program are given for 96 DPI. Rounds half away from zero, as
// MulDiv does, so that layout code and the Windows side agree to the pixel.
constexpr int kBaseDpi = 96;

constexpr int ScaleDpi(int px96, int dpi) {
    long long n = static_cast<long long>(px96) * dpi;
    long long q = (n >= 0 ? n + kBaseDpi / 2 : n - kBaseDpi / 2) / kBaseDpi;
    return static_cast<int>(q);
}

constexpr Rect ScaleDpi(const Rect& r96, int dpi) {
    return Rect{ScaleDpi(r96.left, dpi), ScaleDpi(r96.top, dpi), ScaleDpi(r96.right, dpi), ScaleDpi(r96.bottom, dpi)};
}

// Converts a pixel size measured at one DPI to another (a splitter position
// kept across a move to a monitor with another scale).
constexpr int RescaleDpi(int px, int fromDpi, int toDpi) {
    if (fromDpi <= 0) return px;
    long long n = static_cast<long long>(px) * toDpi;
    long long q = (n >= 0 ? n + fromDpi / 2 : n - fromDpi / 2) / fromDpi;
    return static_cast<int>(q);
}

// Where a splitter may put the size of the region it resizes: at least
// minSize, and leaving at least minRest of the available length for the
// region on its other side. When both cannot hold, the resized region gives
// way (it never grows past the available length).
constexpr int ClampSplit(int wanted, int minSize, int available, int minRest) {
    int hi = available - minRest;
    int v = std::max(wanted, minSize);
    v = std::min(v, hi);
    return std::max(v, 0);
}

}  // namespace karvelo::ui

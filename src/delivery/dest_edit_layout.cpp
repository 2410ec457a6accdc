#include "delivery/dest_edit_layout.h"

namespace karvelo::delivery {

namespace {
int RoundedMulDiv(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}
}  // namespace

int ScaleForDpi(int value, int dpi) { return RoundedMulDiv(value, dpi > 0 ? dpi : 96, 96); }

DestEditLayout ComputeDestEditLayout(int dpi) {
    auto r = [dpi](int x, int y, int w, int h) {
        return LayoutRect{ScaleForDpi(x, dpi), ScaleForDpi(y, dpi), ScaleForDpi(w, dpi), ScaleForDpi(h, dpi)};
    };
    DestEditLayout l;
    l.clientWidth = ScaleForDpi(393, dpi);
    l.clientHeight = ScaleForDpi(105, dpi);
    l.radio[0] = r(4, 8, 385, 17);
    l.radio[1] = r(4, 24, 385, 17);
    l.radio[2] = r(4, 40, 385, 17);
    l.radio[3] = r(4, 56, 389, 17);
    l.button1 = r(236, 80, 75, 25);
    l.button2 = r(316, 80, 75, 25);
    l.checkBox1 = r(4, 84, 177, 17);
    l.fontHeight = -RoundedMulDiv(8, dpi > 0 ? dpi : 96, 72);
    return l;
}

}  // namespace karvelo::delivery

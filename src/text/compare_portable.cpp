#include "text/compare.h"

#include "text/sjis.h"

namespace karvelo::text {

namespace {

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    // Both texts are walked by characters together only while they are
    // equal, so a trail byte sits at the same index in both.
    bool trail = false;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (!trail) {
            x = Fold(x);
            y = Fold(y);
        }
        if (x != y) return x < y ? -1 : 1;
        trail = !trail && IsLeadByte(x);
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int CompareTextIgnoreCase(std::string_view a, std::string_view b) { return CompareFolded(a, b); }

int CompareLocaleOrder(std::string_view a, std::string_view b) {
    if (int r = CompareFolded(a, b)) return r;
    // Equal but for the case of letters: the first difference decides, lower
    // case (the higher byte) first.
    int r = a.compare(b);
    return r < 0 ? 1 : (r > 0 ? -1 : 0);
}

}  // namespace karvelo::text

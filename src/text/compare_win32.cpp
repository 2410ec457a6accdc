/*
 * Compares two Shift-JIS texts by the user locale: each becomes UTF-16 through a Wide,
 * CompareStringW orders them with or without NORM_IGNORECASE, and its answer is shifted to
 * strcmp's signs.
 */
#include "text/compare.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "text/codepage.h"

namespace karvelo::text {

namespace {

// Tags and names are short; a stack buffer spares the heap for them.
class Wide {
public:
    explicit Wide(std::string_view sjis) {
        if (sjis.empty()) return;
        const int n = static_cast<int>(sjis.size());
        // A conversion that fails or does not fit the stack buffer returns 0 and falls through to
        // the heap copy.
        int len = n <= kLocal ? MultiByteToWideChar(932, 0, sjis.data(), n, local_, kLocal) : 0;
        if (len > 0) {
            data_ = local_;
            size_ = len;
            return;
        }
        heap_ = SjisToWide(sjis);
        data_ = heap_.data();
        size_ = static_cast<int>(heap_.size());
    }
    const wchar_t* data() const { return data_; }
    int size() const { return size_; }

private:
    static constexpr int kLocal = 128;
    wchar_t local_[kLocal];
    std::wstring heap_;
    const wchar_t* data_ = L"";
    int size_ = 0;
};

int Compare(DWORD flags, std::string_view a, std::string_view b) {
    const Wide wa(a), wb(b);
    const int r = CompareStringW(LOCALE_USER_DEFAULT, flags, wa.data(), wa.size(), wb.data(), wb.size());
    if (r == 0) {
        // Only fails for bad arguments; fall back to the code units' order.
        const int c =
            std::wmemcmp(wa.data(), wb.data(), static_cast<size_t>(wa.size() < wb.size() ? wa.size() : wb.size()));
        if (c != 0) return c;
        // With a common prefix the length decides, so the shorter text sorts first.
        return wa.size() - wb.size();
    }
    // CompareStringW answers CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN (1, 2, 3), so
    // subtracting CSTR_EQUAL gives -1, 0 or 1.
    return r - CSTR_EQUAL;
}

}  // namespace

int CompareTextIgnoreCase(std::string_view a, std::string_view b) { return Compare(NORM_IGNORECASE, a, b); }

int CompareLocaleOrder(std::string_view a, std::string_view b) { return Compare(0, a, b); }

}  // namespace karvelo::text

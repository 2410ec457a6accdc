#pragma once
// Checks what a user sees of a dialog's controls: each shows its text, is
// visible, uses the form's font, lies inside the client area and covers none
// of the controls listed before it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "ui/application.h"

namespace karvelo::dialogtest {

struct Shown {
    HWND hwnd;
    const wchar_t* text;
};

// `noFont`: a control that does not answer WM_GETFONT (a rich edit).
inline void ExpectShown(HWND dlg, HFONT font, int dpi, const std::vector<Shown>& shown, HWND noFont = nullptr) {
    RECT client{};
    GetClientRect(dlg, &client);
    LOGFONTW lf{};
    ASSERT_TRUE(font && GetObjectW(font, sizeof(lf), &lf));
    EXPECT_STREQ(lf.lfFaceName, ui::ChooseUiFont().name);
    EXPECT_EQ(lf.lfHeight, -MulDiv(8, dpi, 72));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(shown[i].text)) + " #" + std::to_string(i));
        ASSERT_NE(shown[i].hwnd, nullptr);
        EXPECT_EQ(TextOf(shown[i].hwnd), shown[i].text);
        EXPECT_TRUE(GetWindowLongPtrW(shown[i].hwnd, GWL_STYLE) & WS_VISIBLE);
        if (shown[i].hwnd != noFont) {
            EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(shown[i].hwnd, WM_GETFONT, 0, 0)), font);
        }
        RECT r = RectInParent(shown[i].hwnd);
        EXPECT_TRUE(Inside(r, client));
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(r, RectInParent(shown[j].hwnd))) << "with #" << j;
    }
}

}  // namespace karvelo::dialogtest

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

// Every control of the dialog, however deep (on pages, in panels), draws in
// the dialog's font: one created without it draws in the system font and does
// not fit its row. A rich edit takes its font as a character format and does
// not answer WM_GETFONT, so it is passed over.
inline void ExpectEveryControlUsesTheDialogFont(HWND dlg) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    struct Walk {
        HFONT font;
        int checked = 0;
    } walk{font};
    EnumChildWindows(
        dlg,
        [](HWND child, LPARAM p) -> BOOL {
            auto* w = reinterpret_cast<Walk*>(p);
            wchar_t cls[64] = {};
            GetClassNameW(child, cls, 64);
            if (_wcsnicmp(cls, L"RichEdit", 8) == 0) return TRUE;
            ++w->checked;
            EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), w->font)
                << "class " << ::testing::PrintToString(std::wstring(cls)) << ", id " << GetDlgCtrlID(child)
                << ", text " << ::testing::PrintToString(TextOf(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    EXPECT_GT(walk.checked, 0);
}

}  // namespace karvelo::dialogtest

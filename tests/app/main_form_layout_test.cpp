#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_form_layout.h"
#include "app/settings_folder.h"

namespace karvelo {
namespace {

using ui::Rect;

mainform::Input StartInput(int dpi = 96) {
    mainform::Input in;
    in.dpi = dpi;
    in.clientWidth = ui::ScaleDpi(mainform::kClientWidth, dpi);
    in.clientHeight = ui::ScaleDpi(mainform::kClientHeight, dpi);
    in.gmListWidth = ui::ScaleDpi(mainform::kGmListWidth, dpi);
    in.bottomHeight = ui::ScaleDpi(mainform::kBottomHeight, dpi);
    in.slashWidth = 4;
    return in;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(MainFormLayout, StartLayoutInPlMode) {
    auto L = mainform::Compute(StartInput());
    EXPECT_EQ(L.panel6, (Rect{0, 0, 538, 491}));
    // Top strip 49, the search box 21 over the macro list, bottom area 215,
    // splitter 3: the macro list keeps 203.
    EXPECT_EQ(L.searchBox1, (Rect{0, 49, 538, 70}));
    EXPECT_EQ(L.listBox1, (Rect{0, 70, 538, 273}));
    EXPECT_EQ(L.splitter2, (Rect{0, 273, 538, 276}));
    EXPECT_EQ(L.panel5, (Rect{0, 276, 538, 491}));
    EXPECT_EQ(L.button1, Rect::FromSize(470, 279, 65, 41));
    EXPECT_EQ(L.memo1.top, L.button1.top);
    EXPECT_EQ(L.memo1.Height(), 41);
    EXPECT_LT(L.memo1.right, L.button1.left);
    EXPECT_EQ(L.button2.Width(), 65);
    EXPECT_EQ(L.button2.Height(), 21);
    EXPECT_EQ(L.button2.right, L.button1.right);
    EXPECT_LT(L.checkBox2.right, L.button2.left);
    EXPECT_EQ(L.listView2, (Rect{0, 417, 538, 491}));  // 74 high at the bottom
    for (const auto& row : L.modifiers) {
        EXPECT_LT(row.check.right, row.dice.left);
        EXPECT_LT(row.dice.right, row.letters.left);
        EXPECT_LT(row.letters.right, row.bonus.left);
        EXPECT_LT(row.bonus.right, row.note.left);
        EXPECT_EQ(row.note.right, 535) << "the notes stretch to the right margin";
        EXPECT_LE(row.dice.bottom, L.listView2.top);
    }
    // The modifier rows stack without overlapping.
    EXPECT_LE(L.fateDSE.bottom, L.modifiers[0].dice.top);
    EXPECT_LE(L.modifiers[0].dice.bottom, L.modifiers[1].dice.top);
    EXPECT_LE(L.modifiers[1].dice.bottom, L.modifiers[2].dice.top);
}

TEST(MainFormLayout, ResourceStripIsATwoByEightGrid) {
    auto L = mainform::Compute(StartInput());
    Rect strip{0, 0, 538, 49};
    for (size_t i = 0; i < 16; ++i) EXPECT_TRUE(Inside(L.grid[i], strip)) << i;
    // Row 1 above row 2, columns left to right.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_LE(L.grid[i].bottom, L.grid[i + 8].top + 2) << i;
        EXPECT_EQ(L.grid[i].left, L.grid[i + 8].left) << i;
        if (i > 0) {
            EXPECT_LE(L.grid[i - 1].right, L.grid[i].left) << i;
        }
    }
    // The name columns (1 and 5) share the free width half and half.
    int nameCol1 = L.grid[1].left - L.grid[0].left;
    int nameCol5 = L.grid[5].left - L.grid[4].left;
    EXPECT_NEAR(nameCol1, nameCol5, 1);
    EXPECT_EQ(L.grid[1].Width(), mainform::kResourceEditWidth);
}

TEST(MainFormLayout, GmModeAddsTheListAndSplitterAtTheLeft) {
    auto in = StartInput();
    in.gmListVisible = true;
    in.clientWidth += 220;
    auto L = mainform::Compute(in);
    EXPECT_EQ(L.listView1, (Rect{0, 0, 217, 491}));
    EXPECT_EQ(L.splitter1, (Rect{217, 0, 220, 491}));
    EXPECT_EQ(L.panel6, (Rect{220, 0, 758, 491}));
    // The right-hand part is laid out exactly as in PL mode, shifted.
    auto pl = mainform::Compute(StartInput());
    EXPECT_EQ(L.button1.left - 220, pl.button1.left);
    EXPECT_EQ(L.listView2.Width(), pl.listView2.Width());
    EXPECT_EQ(L.grid[5].left - 220, pl.grid[5].left);
    EXPECT_EQ(L.searchBox1, (Rect{220, 49, 758, 70}));
    EXPECT_EQ(L.listBox1.left, 220);
    EXPECT_EQ(mainform::ModeWidthChange(217, 96), 220);
}

TEST(MainFormLayout, ScalesWithDpi) {
    auto L = mainform::Compute(StartInput(144));
    EXPECT_EQ(L.panel5.Height(), 323);     // 215 * 1.5 rounded
    EXPECT_EQ(L.listView2.Height(), 111);  // 74 * 1.5
    EXPECT_EQ(L.button1.Width(), 98);      // 65 * 1.5 rounded
    EXPECT_EQ(L.button1.Height(), 62);
    EXPECT_EQ(L.searchBox1.top, 74);     // 49 * 1.5 rounded
    EXPECT_EQ(L.listBox1.top, 74 + 32);  // and the search box's 21 * 1.5
    EXPECT_EQ(mainform::ModeWidthChange(ui::ScaleDpi(217, 144), 144), 326 + 5);
}

TEST(MainFormLayout, TinyWindowsGiveNoNegativeSizes) {
    for (int w : {0, 10, 100}) {
        for (int h : {0, 30, 120}) {
            auto in = StartInput();
            in.clientWidth = w;
            in.clientHeight = h;
            in.gmListVisible = (w == 100);
            auto L = mainform::Compute(in);
            std::vector<Rect> all = {L.listView1, L.splitter1, L.panel6, L.searchBox1, L.listBox1,
                                     L.splitter2, L.panel5,    L.memo1,  L.button1,    L.listView2};
            for (const auto& r : L.grid) all.push_back(r);
            for (const auto& r : L.modifiers) all.insert(all.end(), {r.check, r.dice, r.letters, r.bonus, r.note});
            for (const auto& r : all) {
                EXPECT_GE(r.Width(), 0) << w << "x" << h;
                EXPECT_GE(r.Height(), 0) << w << "x" << h;
            }
        }
    }
}

TEST(MainFormLayout, SplittersKeepBothSidesAtLeastThirty) {
    auto in = StartInput();
    struct Case {
        int pos, width;
    } gm[] = {{100, 100}, {5, 30}, {600, 505}};  // 538 - 3 - 30
    for (const auto& c : gm) EXPECT_EQ(mainform::GmListWidthForSplitter(in, c.pos), c.width) << c.pos;
    struct BottomCase {
        int y, height;
    } bottom[] = {{273, 215}, {173, 315}, {40, 388}, {480, 30}};  // 491-49-21-3-30 = 388 at most
    for (const auto& c : bottom) EXPECT_EQ(mainform::BottomHeightForSplitter(in, c.y), c.height) << c.y;
}

TEST(MainFormLayout, TheNoticeLineTakesTheBottomAndLeavesTheRestAsAbove) {
    for (bool gm : {false, true}) {
        auto in = StartInput();
        in.gmListVisible = gm;
        auto without = mainform::Compute(in);
        EXPECT_EQ(without.notice, Rect{});
        in.noticeHeight = 40;
        auto with = mainform::Compute(in);
        EXPECT_EQ(with.notice, (Rect{0, 451, 538, 491})) << "the whole width, GM list included";
        // Everything else is laid out as in a window 40 lower.
        in.noticeHeight = 0;
        in.clientHeight -= 40;
        auto lower = mainform::Compute(in);
        EXPECT_EQ(with.listView1, lower.listView1);
        EXPECT_EQ(with.searchBox1, lower.searchBox1);
        EXPECT_EQ(with.listBox1, lower.listBox1);
        EXPECT_EQ(with.panel5, lower.panel5);
        EXPECT_EQ(with.button1, lower.button1);
        EXPECT_EQ(with.listView2, lower.listView2);
        EXPECT_EQ(with.listView2.bottom, 451);
        EXPECT_EQ(with.panel5.Height(), 215) << "the bottom area keeps its height; the macro list gives way";
    }
    // The splitter's limits count without the notice line.
    auto in = StartInput();
    in.noticeHeight = 40;
    EXPECT_EQ(mainform::BottomHeightForSplitter(in, 40), 348);  // 451-49-21-3-30
    EXPECT_EQ(mainform::BottomHeightForSplitter(in, 233), 215);
}

TEST(MainFormLayout, NoticeLineHeightFollowsItsLines) {
    EXPECT_EQ(mainform::NoticeHeight(1, 13, 96), 19);
    EXPECT_EQ(mainform::NoticeHeight(2, 13, 96), 32);
    EXPECT_EQ(mainform::NoticeHeight(9, 13, 96), 45) << "three lines at most";
    EXPECT_EQ(mainform::NoticeHeight(0, 13, 96), 19) << "one line at least";
    EXPECT_EQ(mainform::NoticeHeight(1, 20, 144), 30);
}

TEST(MainFormLayout, AKeptWindowIsBroughtOntoAMonitorThatShowsIt) {
    const Rect primary{0, 0, 1920, 1040}, right{1920, 0, 3200, 984};
    const std::vector<Rect> both = {primary, right}, one = {primary};
    const Rect window = Rect::FromSize(100, 80, 560, 560);
    struct Case {
        const char* what;
        Rect frame;
        std::vector<Rect> areas;
        Rect placed;
    } cases[] = {
        {"on the primary", window, one, window},
        {"on the second", Rect::FromSize(2000, 100, 560, 560), both, Rect::FromSize(2000, 100, 560, 560)},
        {"the second gone", Rect::FromSize(2000, 100, 560, 560), one, Rect::FromSize(1360, 100, 560, 560)},
        {"partly off, the top shows", Rect::FromSize(1800, 500, 560, 560), one, Rect::FromSize(1800, 500, 560, 560)},
        {"caption above the screen", Rect::FromSize(100, -300, 560, 560), one, Rect::FromSize(100, 0, 560, 560)},
        {"too large", Rect::FromSize(-50, 10, 2500, 1500), one, Rect{0, 0, 1920, 1040}},
        {"mostly on the second", Rect::FromSize(1800, -400, 560, 560), both, Rect::FromSize(1920, 0, 560, 560)},
        {"far away", Rect::FromSize(-9000, -9000, 560, 560), both, Rect::FromSize(0, 0, 560, 560)},
        {"no monitor known", window, {}, window},
    };
    for (const Case& c : cases) EXPECT_EQ(mainform::PlaceOnMonitors(c.frame, c.areas, 30), c.placed) << c.what;
}

TEST(SettingsFolder, BesideTheExecutable) {
    EXPECT_EQ(SettingsFolderOf(L"C:\\Games\\Karvelo\\karvelo.exe"), L"C:\\Games\\Karvelo\\Settings\\");
    EXPECT_EQ(SettingsFolderOf(L"Z:/tmp/k/karvelo.exe"), L"Z:/tmp/k/Settings\\");
    EXPECT_EQ(SettingsFolderOf(L"karvelo.exe"), L"Settings\\");
    EXPECT_EQ(FolderOf(L"C:\\a\\b"), L"C:\\a\\");
}

TEST(SettingsFolder, ChainCreatesParentsFirstAndSkipsTheRoot) {
    struct Case {
        std::wstring folder;
        std::vector<std::wstring> chain;
    } cases[] = {
        {L"C:\\a\\b\\Settings\\", {L"C:\\a\\", L"C:\\a\\b\\", L"C:\\a\\b\\Settings\\"}},
        {L"C:\\Settings", {L"C:\\Settings"}},
        {L"\\\\server\\share\\x\\Settings\\", {L"\\\\server\\share\\x\\", L"\\\\server\\share\\x\\Settings\\"}},
        {L"\\\\?\\C:\\long\\Settings\\", {L"\\\\?\\C:\\long\\", L"\\\\?\\C:\\long\\Settings\\"}},
        {L"\\\\?\\UNC\\srv\\sh\\d\\", {L"\\\\?\\UNC\\srv\\sh\\d\\"}},
        {L"C:\\a\\\\b\\", {L"C:\\a\\", L"C:\\a\\\\b\\"}},
        {L"C:\\", {}},
        {L"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderChain(c.folder), c.chain) << std::string(c.folder.begin(), c.folder.end());
}

}  // namespace
}  // namespace karvelo

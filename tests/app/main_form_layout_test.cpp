/*
 * Checks the pure layout arithmetic behind the main window and the settings-folder path helpers.
 * mainform::Compute turns an Input (scale, client size, the kept splitter widths, the measured
 * row, frame and notice heights) into one rectangle per control. Other mainform functions turn a
 * dragged splitter position into a kept split, raise kept splits to their minimums, find the
 * smallest client size and bring a kept window frame back onto the known monitors at their scale.
 * Expected numbers are worked out at 96 dpi from the StartInput sizes and scaled for the other dpi
 * cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_form_layout.h"
#include "app/settings_folder.h"

namespace karvelo {
namespace {

using ui::Rect;

// Builds the input of a first start at the given dpi, with every design size scaled from its
// 96-dpi value. The "/" cell width stays 4 at every dpi; the tests that need it scaled set it
// themselves.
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

// Edges may coincide, so a control that reaches the client's right or bottom edge still counts as
// inside.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(MainFormLayout, StartLayoutInPlMode) {
    auto L = mainform::Compute(StartInput());
    // At 96 dpi the start client is 538 x 491. With the GM list hidden, the right-hand panel
    // covers all of it.
    EXPECT_EQ(L.panel6, (Rect{0, 0, 538, 491}));
    // Top strip 49, the search box 21 over the macro list, bottom area 215,
    // splitter 3: the macro list keeps 203.
    EXPECT_EQ(L.searchBox1, (Rect{0, 49, 538, 70}));
    // The list runs from 70 down to 491 - 215 - 3 = 273, which is 203 rows of pixels.
    EXPECT_EQ(L.listBox1, (Rect{0, 70, 538, 273}));
    EXPECT_EQ(L.splitter2, (Rect{0, 273, 538, 276}));
    EXPECT_EQ(L.panel5, (Rect{0, 276, 538, 491}));
    // Right edge 470 + 65 = 535, a 3-pixel margin from 538. Top 279 is 3 below the bottom area's
    // top of 276.
    EXPECT_EQ(L.button1, Rect::FromSize(470, 279, 65, 41));
    EXPECT_EQ(L.memo1.top, L.button1.top);
    EXPECT_EQ(L.memo1.Height(), 41);
    EXPECT_LT(L.memo1.right, L.button1.left);
    EXPECT_EQ(L.button2.Width(), 65);
    EXPECT_EQ(L.button2.Height(), 21);
    EXPECT_EQ(L.button2.right, L.button1.right);
    EXPECT_LT(L.checkBox2.right, L.button2.left);
    // 491 - 74 = 417, so the modifier list sits flush with the client bottom.
    EXPECT_EQ(L.listView2, (Rect{0, 417, 538, 491}));  // 74 high at the bottom
    for (const auto& row : L.modifiers) {
        EXPECT_LT(row.check.right, row.dice.left);
        EXPECT_LT(row.dice.right, row.letters.left);
        EXPECT_LT(row.letters.right, row.bonus.left);
        EXPECT_LT(row.bonus.right, row.note.left);
        // 535 is the same right margin as button1.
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
    // Every one of the 16 cells must stay inside the 49-pixel top strip.
    for (size_t i = 0; i < 16; ++i) EXPECT_TRUE(Inside(L.grid[i], strip)) << i;
    // Row 1 above row 2, columns left to right.
    for (size_t i = 0; i < 8; ++i) {
        // Cell i + 8 is the cell under cell i. The 2-pixel allowance lets the rows overlap
        // slightly without failing.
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
    // The edit cells keep their fixed width, and only the name columns share what is left.
    EXPECT_EQ(L.grid[1].Width(), mainform::kResourceEditWidth);
}

TEST(MainFormLayout, GmModeAddsTheListAndSplitterAtTheLeft) {
    auto in = StartInput();
    in.gmListVisible = true;
    // 220 is the GM list's 217 plus the 3-pixel splitter, so the right-hand part keeps its 538.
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
    // The width the window gains or loses on a mode switch is the list width plus the splitter.
    EXPECT_EQ(mainform::ModeWidthChange(217, 96), 220);
}

TEST(MainFormLayout, ScalesWithDpi) {
    auto L = mainform::Compute(StartInput(144));
    // Halves round up: 322.5 becomes 323, 97.5 becomes 98 and 61.5 becomes 62.
    EXPECT_EQ(L.panel5.Height(), 323);     // 215 * 1.5 rounded
    EXPECT_EQ(L.listView2.Height(), 111);  // 74 * 1.5
    EXPECT_EQ(L.button1.Width(), 98);      // 65 * 1.5 rounded
    EXPECT_EQ(L.button1.Height(), 62);
    EXPECT_EQ(L.searchBox1.top, 74);     // 49 * 1.5 rounded
    EXPECT_EQ(L.listBox1.top, 74 + 32);  // and the search box's 21 * 1.5
    // 217 * 1.5 = 325.5 rounds to 326, and the splitter's 3 * 1.5 = 4.5 rounds to 5.
    EXPECT_EQ(mainform::ModeWidthChange(ui::ScaleDpi(217, 144), 144), 326 + 5);
}

TEST(MainFormLayout, TinyWindowsGiveNoNegativeSizes) {
    // Zero, and sizes far below the minimum, may squeeze controls to nothing but must never give
    // negative widths or heights. The GM list is shown only at width 100.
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

TEST(MainFormLayout, SplittersStopAtTheirLimits) {
    auto in = StartInput();
    in.macroRowHeight = 14;
    in.macroListFrame = 4;  // the macro list's three rows: 46
    in.clientWidth += 220;  // a window in GM mode
    // The GM list keeps its name column; the right-hand part its 392.
    struct Case {
        int pos, width;
    } gm[] = {{217, 217}, {100, 120}, {5, 120}, {600, 363}};  // 758 - 3 - 392
    for (const auto& c : gm) EXPECT_EQ(mainform::GmListWidthForSplitter(in, c.pos), c.width) << c.pos;
    // The bottom area keeps the height it starts with; the macro list its
    // three rows: 491 - 49 - 21 - 3 - 46 = 372 at most.
    struct BottomCase {
        int y, height;
    } bottom[] = {{273, 215}, {173, 315}, {40, 372}, {-500, 372}, {300, 215}, {480, 215}, {2000, 215}};
    for (const auto& c : bottom) EXPECT_EQ(mainform::BottomHeightForSplitter(in, c.y), c.height) << c.y;
    // Unmeasured, a row is taken as 16 and the edge as 4 (52).
    in.macroRowHeight = in.macroListFrame = 0;
    // 3 * 16 + 4 = 52, so 491 - 49 - 21 - 3 - 52 = 366.
    EXPECT_EQ(mainform::BottomHeightForSplitter(in, 40), 366);
}

TEST(MainFormLayout, KeptSplitsOutsideTheLimitsAreHeldToThem) {
    auto in = StartInput();
    in.macroRowHeight = 14;
    in.macroListFrame = 4;
    struct Case {
        const char* what;
        bool gm;
        int width, height, gmListWidth, bottomHeight;
        int shownGm, shownBottom, shownList;
    } cases[] = {
        // clang-format off
        {"as at the start",        false, 538, 491, 217,  215, 217, 215, 203},
        {"bottom too low",         false, 538, 491, 217,   10, 217, 215, 203},
        {"bottom too high",        false, 538, 491, 217,  480, 217, 372,  46},
        {"GM list too narrow",     true,  758, 491,  20,  215, 120, 215, 203},
        {"GM list too wide",       true,  758, 491, 700,  215, 363, 215, 203},
        // A client area below the smallest (maximised on a small screen):
        // the GM list, then the bottom area, give way to the macro list.
        {"too low a window",       false, 538, 300, 217,  215, 217, 181,  46},
        {"too narrow a window",    true,  450, 491, 217,  215,  55, 215, 203},
        // clang-format on
    };
    // Each case lays out a kept split that was never dragged through the splitter limits. In "too
    // low a window", 300 - 49 - 21 - 3 - 46 = 181 leaves the bottom area below its own 215. In
    // "too narrow a window", 450 - 3 - 392 = 55 leaves the GM list below its 120. The macro list's
    // three rows win both times.
    for (const Case& c : cases) {
        in.gmListVisible = c.gm;
        in.clientWidth = c.width;
        in.clientHeight = c.height;
        in.gmListWidth = c.gmListWidth;
        in.bottomHeight = c.bottomHeight;
        const auto L = mainform::Compute(in);
        if (c.gm) {
            EXPECT_EQ(L.listView1.Width(), c.shownGm) << c.what;
        }
        EXPECT_EQ(L.panel5.Height(), c.shownBottom) << c.what;
        EXPECT_EQ(L.listBox1.Height(), c.shownList) << c.what;
        // However the splits are held, the bottom area always ends at the client's bottom edge.
        EXPECT_EQ(L.panel5.bottom, c.height) << c.what;
    }
}

TEST(MainFormLayout, KeptSplitsAreRaisedToTheirMinimums) {
    struct Case {
        int dpi, gmListWidth, bottomHeight;
        mainform::Splits raised;
    } cases[] = {
        {96, 30, 10, {120, 215}},    {96, 250, 300, {250, 300}},
        {96, 120, 215, {120, 215}},  {144, 100, 200, {180, 323}},  // 120 and 215 at 150 %
        {144, 400, 500, {400, 500}},
    };
    // At 144 dpi the minimums are 180 and 323. Values already above the minimum come back
    // unchanged.
    for (const Case& c : cases) {
        auto in = StartInput(c.dpi);
        in.gmListWidth = c.gmListWidth;
        in.bottomHeight = c.bottomHeight;
        EXPECT_EQ(mainform::RaiseSplits(in), c.raised) << c.dpi << " " << c.gmListWidth << " " << c.bottomHeight;
    }
}

TEST(MainFormLayout, TheSmallestWindowShowsEveryRow) {
    struct Case {
        const char* what;
        int dpi, slash, row, frame, notice, menuBar;
        bool gm;
        mainform::Size size;
    } cases[] = {
        // clang-format off
        // The strip: two names of 44 beside 6 and 2, four edits of 64 and
        // two "/" cells: 2 x (52 + 136 + 8) = 392. Top 49, search 21, the
        // list's three rows and edge, splitter 3, bottom area 215.
        {"unmeasured",          96, 4,  0, 0,  0,   0, false, {392, 340}},
        {"measured",            96, 4, 14, 4,  0,   0, false, {392, 334}},
        {"GM mode",             96, 4, 14, 4,  0,   0, true,  {515, 334}},  // + 120 + 3
        {"a notice line",       96, 4, 14, 4, 45,   0, false, {392, 379}},
        {"a wide menu bar",     96, 4, 14, 4,  0, 450, false, {450, 334}},
        // At 150 %: names 66 beside 9 and 3, edits 96 and 6, "/" cells
        // 6 + 6: 2 x (78 + 204 + 12) = 588; 74 + 32 + 64 + 5 + 323.
        {"150 %",              144, 6, 20, 4,  0,   0, false, {588, 498}},
        {"150 %, GM mode",     144, 6, 20, 4,  0,   0, true,  {773, 498}},  // + 180 + 5
        // clang-format on
    };
    // Unmeasured height: 49 + 21 + (3 * 16 + 4) + 3 + 215 = 340. Measured, the list takes 46,
    // giving 334. A notice line adds its height (379), and a menu bar wider than 392 sets the
    // width instead.
    for (const Case& c : cases) {
        mainform::Input in = StartInput(c.dpi);
        in.slashWidth = c.slash;
        in.macroRowHeight = c.row;
        in.macroListFrame = c.frame;
        in.noticeHeight = c.notice;
        in.menuBarWidth = c.menuBar;
        in.gmListVisible = c.gm;
        EXPECT_EQ(mainform::MinimumClientSize(in), c.size) << c.what;
    }

    // Laid out at that size, at every scale, in either mode, with or
    // without the notice line, from the start's splitters or dragged to
    // their limits: every control in the window and none over another.
    for (int dpi : {96, 120, 144, 192}) {
        for (bool gm : {false, true}) {
            for (int notice : {0, 45}) {
                for (int splits : {0, 1, 2}) {
                    SCOPED_TRACE(::testing::Message()
                                 << dpi << " dpi, gm " << gm << ", notice " << notice << ", splits " << splits);
                    mainform::Input in = StartInput(dpi);
                    in.gmListVisible = gm;
                    in.noticeHeight = notice;
                    in.slashWidth = ui::ScaleDpi(6, dpi);
                    in.macroRowHeight = ui::ScaleDpi(14, dpi);
                    in.macroListFrame = 4;
                    // Split values of 1 and 5000 stand for splitters dragged as far as they go.
                    // Compute must hold them to the limits at this size.
                    if (splits == 1) in.gmListWidth = 1, in.bottomHeight = 1;
                    if (splits == 2) in.gmListWidth = 5000, in.bottomHeight = 5000;
                    const mainform::Size min = mainform::MinimumClientSize(in);
                    in.clientWidth = min.width;
                    in.clientHeight = min.height;
                    const auto L = mainform::Compute(in);
                    auto s = [dpi](int px96) { return ui::ScaleDpi(px96, dpi); };
                    // The notice line takes the bottom of the client, so the other controls must
                    // fit above it.
                    const Rect client{0, 0, min.width, min.height - notice};

                    // At the minimum size the list has exactly three rows plus the frame of 4.
                    EXPECT_EQ(L.listBox1.Height(), 3 * in.macroRowHeight + 4) << "three rows of macros";
                    EXPECT_EQ(L.panel5.Height(), s(mainform::kBottomHeight)) << "the bottom area whole";
                    EXPECT_EQ(L.panel5.bottom, client.bottom);
                    if (gm) {
                        EXPECT_EQ(L.listView1.Width(), s(mainform::kGmListMinWidth));
                    }
                    std::vector<Rect> all = {L.searchBox1, L.listBox1, L.splitter2, L.memo1,   L.button1,
                                             L.checkBox1,  L.fateDSE,  L.checkBox2, L.button2, L.listView2};
                    if (gm) all.insert(all.end(), {L.listView1, L.splitter1});
                    for (const auto& r : L.grid) all.push_back(r);
                    for (const auto& r : L.modifiers)
                        all.insert(all.end(), {r.check, r.dice, r.letters, r.bonus, r.note});
                    for (std::size_t i = 0; i < all.size(); ++i) {
                        EXPECT_TRUE(Inside(all[i], client)) << i;
                        EXPECT_GT(all[i].Width(), 0) << i;
                        EXPECT_GT(all[i].Height(), 0) << i;
                    }
                    // Side by side without touching.
                    EXPECT_LE(L.memo1.right, L.button1.left);
                    EXPECT_GE(L.memo1.Width(), s(mainform::kCommandMinWidth));
                    EXPECT_LE(L.fateDSE.right, L.checkBox2.left);
                    EXPECT_LE(L.checkBox2.right, L.button2.left);
                    for (const auto& row : L.modifiers) {
                        EXPECT_GE(row.note.Width(), s(mainform::kNoteMinWidth));
                        EXPECT_LE(row.dice.bottom, L.listView2.top);
                    }
                    // Cells 0, 4, 8 and 12 are the name cells. Each starts a group of name, edit,
                    // "/" and edit from left to right.
                    for (std::size_t i = 0; i < 16; i += 4) {
                        EXPECT_GE(L.grid[i].Width(), s(mainform::kResourceNameMinWidth)) << "name " << i;
                        EXPECT_LE(L.grid[i].right, L.grid[i + 1].left);
                        EXPECT_LE(L.grid[i + 1].right, L.grid[i + 2].left);
                        EXPECT_LE(L.grid[i + 2].right, L.grid[i + 3].left);
                    }
                }
            }
        }
    }
}

TEST(MainFormLayout, TheNoticeLineTakesTheBottomAndLeavesTheRestAsAbove) {
    for (bool gm : {false, true}) {
        auto in = StartInput();
        in.gmListVisible = gm;
        auto without = mainform::Compute(in);
        EXPECT_EQ(without.notice, Rect{});
        in.noticeHeight = 40;
        auto with = mainform::Compute(in);
        // 491 - 40 = 451. The line spans the whole client width, and with the GM list shown that
        // includes the list.
        EXPECT_EQ(with.notice, (Rect{0, 451, 538, 491})) << "the whole width, GM list included";
        // Everything else is laid out as in a window 40 lower.
        in.noticeHeight = 0;
        // The layout with a notice line must match a window whose client is 40 lower with no
        // notice.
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
    // The limit counts from 451 with the unmeasured list of 52: 451 - 49 - 21 - 3 - 52 = 326. A
    // drop at 233 leaves 451 - 233 - 3 = 215.
    EXPECT_EQ(mainform::BottomHeightForSplitter(in, 40), 326);  // 451-49-21-3-52
    EXPECT_EQ(mainform::BottomHeightForSplitter(in, 233), 215);
}

TEST(MainFormLayout, NoticeLineHeightFollowsItsLines) {
    // Each extra line of 13 adds 13 (19, then 32, then 45). The line count is held between one and
    // three.
    EXPECT_EQ(mainform::NoticeHeight(1, 13, 96), 19);
    EXPECT_EQ(mainform::NoticeHeight(2, 13, 96), 32);
    EXPECT_EQ(mainform::NoticeHeight(9, 13, 96), 45) << "three lines at most";
    EXPECT_EQ(mainform::NoticeHeight(0, 13, 96), 19) << "one line at least";
    EXPECT_EQ(mainform::NoticeHeight(1, 20, 144), 30);
}

TEST(MainFormLayout, AKeptWindowIsBroughtOntoAMonitorThatShowsIt) {
    const Rect primary{0, 0, 1920, 1040}, right{1920, 0, 3200, 984};
    // The second monitor's work area is shorter (984) than the primary's (1040).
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
    // The 30 is passed unchanged in every case.
    for (const Case& c : cases) EXPECT_EQ(mainform::PlaceOnMonitors(c.frame, c.areas, 30), c.placed) << c.what;
}

TEST(MainFormLayout, AKeptFrameLandsAtItsMonitorsScale) {
    // The second monitor runs at 150 %.
    const mainform::Monitor primary{{0, 0, 1920, 1040}, 96}, right{{1920, 0, 3840, 1040}, 144};
    const std::vector<mainform::Monitor> both = {primary, right}, one = {primary};
    struct Case {
        const char* what;
        Rect frame;
        std::vector<mainform::Monitor> monitors;
        int dpi;
    } cases[] = {
        {"on the primary", Rect::FromSize(100, 80, 560, 560), both, 96},
        {"on the second", Rect::FromSize(2000, 100, 560, 560), both, 144},
        {"mostly on the second", Rect::FromSize(1700, 100, 560, 560), both, 144},
        {"mostly on the primary", Rect::FromSize(1500, 100, 560, 560), both, 96},
        {"the second gone", Rect::FromSize(2000, 100, 560, 560), one, 96},
        {"far away", Rect::FromSize(-9000, -9000, 560, 560), both, 96},
        {"no monitor known", Rect::FromSize(100, 80, 560, 560), {}, 120},
    };
    for (const Case& c : cases) EXPECT_EQ(mainform::LandingDpi(c.frame, c.monitors, 30, 120), c.dpi) << c.what;

    // The frame's size follows the scale; its corner stays.
    struct Scaled {
        const char* what;
        Rect kept;
        int keptDpi, dpi;
        mainform::Size minimum;
        Rect restored;
    } scaled[] = {
        // clang-format off
        {"100 % to 150 %",  Rect::FromSize(40, 30, 546, 537),   96, 144, {602, 564}, Rect::FromSize(40, 30, 819, 806)},
        {"150 % to 100 %",  Rect::FromSize(40, 30, 819, 806),  144,  96, {400, 380}, Rect::FromSize(40, 30, 546, 537)},
        {"125 % to 100 %",  Rect::FromSize(-5, 8, 683, 671),   120,  96, {400, 380}, Rect::FromSize(-5, 8, 546, 537)},
        {"100 % to 200 %",  Rect::FromSize(40, 30, 546, 537),   96, 192, {800, 760}, Rect::FromSize(40, 30, 1092, 1074)},
        {"the same scale",  Rect::FromSize(40, 30, 546, 537),   96,  96, {400, 380}, Rect::FromSize(40, 30, 546, 537)},
        {"raised",          Rect::FromSize(40, 30, 200, 150),   96,  96, {400, 380}, Rect::FromSize(40, 30, 400, 380)},
        {"scaled, raised",  Rect::FromSize(40, 30, 300, 700),   96, 144, {602, 564}, Rect::FromSize(40, 30, 602, 1050)},
        // clang-format on
    };
    for (const Scaled& c : scaled)
        EXPECT_EQ(mainform::ScaleKeptFrame(c.kept, c.keptDpi, c.dpi, c.minimum), c.restored) << c.what;
}

TEST(SettingsFolder, BesideTheExecutable) {
    // The executable's folder plus "Settings\". The given separators are kept as they are, and a
    // backslash is always appended.
    EXPECT_EQ(SettingsFolderOf(L"C:\\Games\\Karvelo\\karvelo.exe"), L"C:\\Games\\Karvelo\\Settings\\");
    EXPECT_EQ(SettingsFolderOf(L"Z:/tmp/k/karvelo.exe"), L"Z:/tmp/k/Settings\\");
    // With no folder part the result is relative.
    EXPECT_EQ(SettingsFolderOf(L"karvelo.exe"), L"Settings\\");
    // FolderOf drops the last name and keeps the separator before it.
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

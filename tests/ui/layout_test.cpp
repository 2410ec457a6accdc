#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/callback_guard.h"
#include "ui/error_text.h"
#include "ui/geometry.h"
#include "ui/grid_layout.h"
#include "ui/text_lines.h"

namespace karvelo::ui {
namespace {

TEST(ScaleDpi, RoundsHalfAwayFromZeroLikeMulDiv) {
    struct Case {
        int px, dpi, expected;
    } cases[] = {
        {217, 96, 217},   {217, 120, 271},                 // 271.25
        {3, 144, 5},                                       // 4.5 rounds up
        {-3, 144, -5},                                     // and down for negatives
        {538, 192, 1076}, {0, 144, 0},     {49, 120, 61},  // 61.25
    };
    for (const auto& c : cases) EXPECT_EQ(ScaleDpi(c.px, c.dpi), c.expected) << c.px << " at " << c.dpi;
}

TEST(ScaleDpi, RescaleBetweenMonitors) {
    EXPECT_EQ(RescaleDpi(271, 120, 96), 217);
    EXPECT_EQ(RescaleDpi(100, 0, 96), 100);  // unknown source DPI: unchanged
}

TEST(ClampSplit, KeepsBothSidesAtTheirMinimum) {
    struct Case {
        int wanted, minSize, available, minRest, expected;
    } cases[] = {
        {100, 30, 500, 30, 100},  // free move
        {10, 30, 500, 30, 30},    // not below the minimum
        {490, 30, 500, 30, 470},  // leaves the other side its minimum
        {100, 30, 40, 30, 10},    // too little room: the resized side gives way
        {100, 30, 20, 30, 0},     // never negative
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampSplit(c.wanted, c.minSize, c.available, c.minRest), c.expected) << c.wanted;
}

TEST(LayoutTracks, PercentTracksShareWhatFixedAndAutoLeave) {
    // The resource strip: name columns share the free width half and half,
    // the edit and slash columns fit their contents.
    std::vector<Track> tracks = {
        {TrackSize::Percent, 50}, {TrackSize::Auto, 0}, {TrackSize::Auto, 0}, {TrackSize::Auto, 0},
        {TrackSize::Percent, 50}, {TrackSize::Auto, 0}, {TrackSize::Auto, 0}, {TrackSize::Auto, 0},
    };
    std::vector<int> autos = {0, 64, 10, 64, 0, 64, 10, 64};
    auto sizes = LayoutTracks(tracks, autos, 539);
    EXPECT_EQ(sizes, (std::vector<int>{131, 64, 10, 64, 132, 64, 10, 64}));  // remainder to the last share
    int total = 0;
    for (int s : sizes) total += s;
    EXPECT_EQ(total, 539);
}

TEST(LayoutTracks, Edges) {
    std::vector<Track> mixed = {{TrackSize::Absolute, 40}, {TrackSize::Percent, 1}, {TrackSize::Auto, 0}};
    EXPECT_EQ(LayoutTracks(mixed, {0, 0, 30}, 100), (std::vector<int>{40, 30, 30}));
    // Too small: the share collapses to zero instead of going negative.
    EXPECT_EQ(LayoutTracks(mixed, {0, 0, 30}, 50), (std::vector<int>{40, 0, 30}));
    // Missing auto sizes count as zero; no percent track: the rest stays unused.
    std::vector<Track> fixed = {{TrackSize::Absolute, 10}, {TrackSize::Auto, 0}};
    EXPECT_EQ(LayoutTracks(fixed, {}, 100), (std::vector<int>{10, 0}));
    EXPECT_TRUE(LayoutTracks({}, {}, 100).empty());
}

TEST(LayoutGrid, CellsRowByRow) {
    Grid g{{{TrackSize::Absolute, 10}, {TrackSize::Percent, 100}},
           {{TrackSize::Percent, 50}, {TrackSize::Percent, 50}}};
    auto cells = LayoutGrid(g, {}, {}, Rect{5, 100, 105, 149});
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], Rect::FromSize(5, 100, 10, 24));
    EXPECT_EQ(cells[1], Rect::FromSize(15, 100, 90, 24));
    EXPECT_EQ(cells[2], Rect::FromSize(5, 124, 10, 25));
    EXPECT_EQ(cells[3], Rect::FromSize(15, 124, 90, 25));
}

TEST(PlaceInCell, Alignments) {
    Rect cell = Rect::FromSize(10, 20, 100, 25);
    EXPECT_EQ(PlaceInCell(cell, 64, 21, CellAlign::Start, CellAlign::Center), Rect::FromSize(10, 22, 64, 21));
    EXPECT_EQ(PlaceInCell(cell, 64, 21, CellAlign::End, CellAlign::Start), Rect::FromSize(46, 20, 64, 21));
    EXPECT_EQ(PlaceInCell(cell, 64, 21, CellAlign::Center, CellAlign::End), Rect::FromSize(28, 24, 64, 21));
    EXPECT_EQ(PlaceInCell(cell, 64, 21, CellAlign::Stretch, CellAlign::Stretch), cell);
}

TEST(ErrorBoxText, PeriodAfterCharactersThatSortAfterIt) {
    struct Case {
        std::string message, shown;
    } cases[] = {
        {"", ""},
        {"abc", "abc."},
        {"a.", "a."},
        {"Error 5", "Error 5."},
        {"a/", "a/."},  // '/' is 0x2F
        {"a-", "a-"},   // '-' is 0x2D
        {"a)", "a)"},
        {"a ", "a "},
        {"代入することはできません", "代入することはできません."},
        {"終わり。", "終わり。."},  // a two-byte character always sorts after
        {"表", "表."},              // 0x95 0x5C
        {"\x81", "\x81."},          // a lone lead byte at the end
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(TextLines, SplitAtAnyBreak) {
    EXPECT_TRUE(SplitLines("").empty());
    EXPECT_EQ(SplitLines("a"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(SplitLines("\r\nb"), (std::vector<std::string>{"", "b"}));
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb");
    EXPECT_EQ(SplitLines(JoinLines({"x", "y"})), (std::vector<std::string>{"x", "y"}));
}

TEST(DetachGuard, RestoresTheCallbackEvenOnException) {
    int calls = 0;
    std::function<void()> slot = [&] { ++calls; };
    try {
        DetachGuard guard(slot);
        EXPECT_FALSE(slot);
        throw 1;
    } catch (int) {
    }
    ASSERT_TRUE(slot);
    slot();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace karvelo::ui

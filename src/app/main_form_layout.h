#pragma once
// Where every control of the main window goes, computed from the client
// size. Portable arithmetic, tested natively; TMainForm applies it.
//
// The window, from left to right: the GM list (shown in GM mode only) and
// Splitter1, then the rest ("Panel6"), filled top to bottom by the resource
// strip ("GridPanel2", a 2 x 8 grid), the search box over the macro list,
// the macro list, Splitter2 and the bottom area ("Panel5"). Those three names are regions of this layout, not
// windows: every control is a direct child of the main window, so one window
// reflects all notifications and the tab order follows creation.
//
// The notice line (Label12), when the window has something to tell, takes a
// strip of the whole width at the bottom; everything else is laid out above
// it as without it.
#include <array>
#include <vector>

#include "ui/geometry.h"

namespace karvelo::mainform {

// Sizes at 96 DPI.
inline constexpr int kClientWidth = 538;
inline constexpr int kClientHeight = 491;
inline constexpr int kGmListWidth = 217;
inline constexpr int kSplitterSize = 3;
inline constexpr int kTopStripHeight = 49;
inline constexpr int kSearchBoxHeight = 21;
inline constexpr int kBottomHeight = 215;
inline constexpr int kModifierListHeight = 74;
inline constexpr int kButton1Width = 65;
inline constexpr int kButton1Height = 41;
inline constexpr int kButton2Width = 65;
inline constexpr int kButton2Height = 21;
// A splitter leaves at least this much to the region it resizes and to the
// region on its other side.
inline constexpr int kSplitterMinSize = 30;
inline constexpr int kResourceEditWidth = 64;
inline constexpr int kSpinEditHeight = 22;
inline constexpr int kLabelHeight = 16;

struct Input {
    int clientWidth = 0;  // device pixels
    int clientHeight = 0;
    int dpi = ui::kBaseDpi;
    bool gmListVisible = false;
    int gmListWidth = 0;   // device pixels, as the user left it
    int bottomHeight = 0;  // device pixels, height of the bottom area
    int slashWidth = 0;    // text width of the "/" labels, device pixels
    int noticeHeight = 0;  // device pixels; 0 while the notice line is hidden
};

// The row of one ad-hoc modifier: CheckBox3, B1DSE, Label9, B1BDSE, Edit1.
struct ModifierRow {
    ui::Rect check, dice, letters, bonus, note;
};

struct Layout {
    ui::Rect listView1, splitter1;
    ui::Rect panel6;
    // The resource strip, row by row: HPLA HPDSE HPLB MHPDSE MPLA MPDSE MPLB
    // MMPDSE, then FPLA FPDSE FPLB MFPDSE FMPLA FMPDSE FMPLB MFMPDSE.
    std::array<ui::Rect, 16> grid;
    ui::Rect searchBox1;
    ui::Rect listBox1, splitter2;
    ui::Rect panel5;
    ui::Rect memo1, button1;
    ui::Rect checkBox1, fateDSE, checkBox2, button2;
    std::array<ModifierRow, 3> modifiers;
    ui::Rect listView2;
    ui::Rect notice;  // empty while hidden
};

Layout Compute(const Input& in);

// The GM list width for Splitter1 dragged to x (its left edge).
int GmListWidthForSplitter(const Input& in, int splitterX);
// The bottom area height for Splitter2 dragged to y (its top edge).
int BottomHeightForSplitter(const Input& in, int splitterY);

// The notice line's height for a text of `lines` lines of lineHeight:
// 1 to kNoticeMaxLines lines with a margin above and below.
inline constexpr int kNoticeMargin = 3;
inline constexpr int kNoticeMaxLines = 3;
int NoticeHeight(int lines, int lineHeight, int dpi);

// Where a window kept from an earlier run goes: where it was when enough of
// its top (a caption's height, kVisibleTopPart wide) shows on one of the
// monitors' work areas and it is no larger than that area; otherwise on the
// work area it overlaps most (the first, the primary monitor's, when it
// overlaps none), made to fit it.
inline constexpr int kVisibleTopPart = 48;
ui::Rect PlaceOnMonitors(const ui::Rect& frame, const std::vector<ui::Rect>& workAreas, int captionHeight);

// How much the window widens or narrows when the GM list shows or hides.
inline int ModeWidthChange(int gmListWidth, int dpi) { return gmListWidth + ui::ScaleDpi(kSplitterSize, dpi); }

}  // namespace karvelo::mainform

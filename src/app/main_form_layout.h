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
inline constexpr int kResourceEditWidth = 64;
inline constexpr int kSpinEditHeight = 22;
inline constexpr int kLabelHeight = 16;

// What the window never gets smaller than, nor its splitters push a region
// below (sizes at 96 DPI). The macro list shows kMacroRowsMin whole rows.
// The bottom area keeps the height it starts with: the command box, the
// rows of this turn's settings and the modifier list with its header and
// three rows. The GM list keeps its name column whole beside a scroll bar.
// A resource's name keeps four full-width characters of the 8-point font,
// a modifier's note as many and a margin, the command box room for a line.
inline constexpr int kMacroRowsMin = 3;
inline constexpr int kBottomMinHeight = kBottomHeight;
inline constexpr int kGmListMinWidth = 120;
inline constexpr int kResourceNameMinWidth = 44;
inline constexpr int kNoteMinWidth = 60;
inline constexpr int kCommandMinWidth = 120;
// Until the macro list exists and can be measured: a row of it in the
// 8-point font, and its sunken edge.
inline constexpr int kMacroRowHeight = 16;
inline constexpr int kMacroListFrame = 4;

struct Input {
    int clientWidth = 0;  // device pixels
    int clientHeight = 0;
    int dpi = ui::kBaseDpi;
    bool gmListVisible = false;
    int gmListWidth = 0;   // device pixels, as the user left it
    int bottomHeight = 0;  // device pixels, height of the bottom area
    int slashWidth = 0;    // text width of the "/" labels, device pixels
    int noticeHeight = 0;  // device pixels; 0 while the notice line is hidden
    // Measured on the window, device pixels; 0 while unknown (before the
    // controls exist): the macro list's row height and the height its edge
    // takes, and the menu bar's width (the window is never so narrow that
    // the menu bar wraps onto a second line and takes the list's room).
    int macroRowHeight = 0;
    int macroListFrame = 0;
    int menuBarWidth = 0;
};

struct Size {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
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

// Every control's place. The splitters' places (in.gmListWidth,
// in.bottomHeight) are held within their limits here: at least their
// minimums, and leaving the macro list its rows and the right-hand part its
// width. In a client area smaller than MinimumClientSize (a window maximised
// on a small screen) the GM list and then the bottom area give way first:
// the macro list keeps its rows.
Layout Compute(const Input& in);

// The smallest client area at in.dpi that shows every control: the
// resource strip with its names, the search box, kMacroRowsMin rows of the
// macro list, the bottom area at kBottomMinHeight, the GM list at
// kGmListMinWidth when shown, the notice line when shown, and the menu bar
// on one line. in.clientWidth, clientHeight and the splitters do not count.
Size MinimumClientSize(const Input& in);
// The macro list's smallest height, its edge included.
int MacroListMinHeight(const Input& in);

// The GM list width for Splitter1 dragged to x (its left edge): at least
// kGmListMinWidth, leaving the right-hand part its smallest width.
int GmListWidthForSplitter(const Input& in, int splitterX);
// The bottom area height for Splitter2 dragged to y (its top edge): at
// least kBottomMinHeight, leaving the macro list its rows.
int BottomHeightForSplitter(const Input& in, int splitterY);

// The splitters' places kept from before (a session, another DPI) raised
// to their minimums at in.dpi. (How large they may be depends on the
// window's size: Compute holds them to that.)
struct Splits {
    int gmListWidth = 0;
    int bottomHeight = 0;
    friend constexpr bool operator==(const Splits&, const Splits&) = default;
};
Splits RaiseSplits(const Input& in);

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

// A monitor's work area (in the coordinates of window placements) and its
// scale.
struct Monitor {
    ui::Rect workArea;
    int dpi = ui::kBaseDpi;
};
// The DPI of the monitor a kept frame lands on: the one whose work area
// PlaceOnMonitors puts it on. fallback when no monitor is known.
int LandingDpi(const ui::Rect& frame, const std::vector<Monitor>& monitors, int captionHeight, int fallback);
// A frame kept at keptDpi for a monitor at dpi: its size scaled by their
// ratio, its top-left corner where it was, and no smaller than minimum (the
// window's smallest frame at dpi).
ui::Rect ScaleKeptFrame(const ui::Rect& frame, int keptDpi, int dpi, Size minimum);

// How much the window widens or narrows when the GM list shows or hides.
inline int ModeWidthChange(int gmListWidth, int dpi) { return gmListWidth + ui::ScaleDpi(kSplitterSize, dpi); }

}  // namespace karvelo::mainform

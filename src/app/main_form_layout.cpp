/*
 * Computes where each control of the main window goes from the client size, the DPI and widths
 * measured on the window, and also the window's minimum client size, splitter positions held to
 * their limits, and where a frame saved from an earlier run lands across monitors. Compute places
 * the GM list column first, then stacks the right-hand part top to bottom, clamping both splitter
 * positions through GmListWidthWithin and BottomHeightWithin. The splitter-drag functions use
 * those same helpers, so a dragged position agrees with what Compute produces. LandingDpi relies
 * on PlaceOnMonitors to pick the monitor whose DPI a saved frame takes.
 */
#include "app/main_form_layout.h"

#include <algorithm>

#include "ui/grid_layout.h"

namespace karvelo::mainform {

using ui::Rect;
using ui::ScaleDpi;

namespace {
// Inner margin of the bottom area and gap between its controls.
constexpr int kMargin = 3;
constexpr int kGap = 4;
// Vertical step between the fate row and each modifier row below it.
constexpr int kRowPitch = 23;
constexpr int kRowsTop = 47;     // first row below the command box (3 + 41 + 3)
constexpr int kCheckWidth = 60;  // "フェイト", "修正１".."修正３"
constexpr int kCheckHeight = 17;
constexpr int kSmallEditWidth = 56;
constexpr int kLettersWidth = 12;
constexpr int kSwapWidth = 72;  // "入れ替え"
constexpr int kNoteHeight = 21;
constexpr int kCellPad = 2;  // around each control of the resource strip
constexpr int kNamePad = 6;  // before a resource's name

// Centres a control of height h in a row; the division rounds down, so a 17-high check in a
// 22-high row sits 2 below the row top.
Rect VCentered(int x, int rowTop, int rowHeight, int w, int h) {
    return Rect::FromSize(x, rowTop + (rowHeight - h) / 2, w, h);
}

// The area two rectangles share.
long long Overlap(const Rect& a, const Rect& b) {
    // Negative extents clamp to 0, so rectangles that do not touch give 0; the product is taken in
    // long long.
    const long long w = std::max(0, std::min(a.right, b.right) - std::max(a.left, b.left));
    const long long h = std::max(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
    return w * h;
}

// The right-hand part's smallest width: the resource strip with room for
// the names, the fate row with "入れ替え" and the small button beside its
// dice, a modifier's note, the command box beside the large button.
int RightMinWidth(const Input& in) {
    auto s = [&in](int px96) { return ScaleDpi(px96, in.dpi); };
    const int pad = s(kCellPad);
    const int editCell = s(kResourceEditWidth) + 2 * pad;
    const int slashCell = std::max(0, in.slashWidth) + 2 * pad;
    const int nameCell = s(kNamePad) + s(kResourceNameMinWidth) + pad;
    // Two halves of name, edit, slash and edit cells. At 96 DPI with a slash 8 wide this is 2 *
    // (52 + 68 + 12 + 68) = 400, more than the fate row (271), the modifier row (262) or the
    // command row (195).
    const int strip = 2 * (nameCell + 2 * editCell + slashCell);
    const int m = s(kMargin), gap = s(kGap), smallW = s(kSmallEditWidth);
    const int xDice = m + s(kCheckWidth) + gap;
    const int fateRow = xDice + smallW + gap + s(kSwapWidth) + gap + s(kButton2Width) + m;
    const int xNote = xDice + smallW + 2 + s(kLettersWidth) + 2 + smallW + gap;
    const int modifierRow = xNote + s(kNoteMinWidth) + m;
    const int commandRow = m + s(kCommandMinWidth) + gap + s(kButton1Width) + m;
    return std::max({strip, fateRow, modifierRow, commandRow});
}

// The GM list's width within its limits in a client area `width` wide.
int GmListWidthWithin(const Input& in, int wanted, int width) {
    const int split = ScaleDpi(kSplitterSize, in.dpi);
    // The list and the right-hand part share the client width less the splitter.
    return ui::ClampSplit(wanted, ScaleDpi(kGmListMinWidth, in.dpi), std::max(0, width - split), RightMinWidth(in));
}

// The bottom area's height within its limits when `available` is what the
// macro list and the bottom area share.
int BottomHeightWithin(const Input& in, int wanted, int available) {
    // The macro list must keep MacroListMinHeight of the shared height.
    return ui::ClampSplit(wanted, ScaleDpi(kBottomMinHeight, in.dpi), std::max(0, available), MacroListMinHeight(in));
}
}  // namespace

int MacroListMinHeight(const Input& in) {
    // Measured values win once positive; until then the 96-DPI defaults scale, giving 3 * 16 + 4 =
    // 52 at 96 DPI.
    const int row = in.macroRowHeight > 0 ? in.macroRowHeight : ScaleDpi(kMacroRowHeight, in.dpi);
    const int frame = in.macroListFrame > 0 ? in.macroListFrame : ScaleDpi(kMacroListFrame, in.dpi);
    return kMacroRowsMin * row + frame;
}

Size MinimumClientSize(const Input& in) {
    auto s = [&in](int px96) { return ScaleDpi(px96, in.dpi); };
    int width = RightMinWidth(in);
    // The GM list and its splitter count only while shown.
    if (in.gmListVisible) width += s(kGmListMinWidth) + s(kSplitterSize);
    width = std::max(width, in.menuBarWidth);
    // Sums the stacked regions: 49 + 21 + 52 + 3 + 215 = 340 at 96 DPI, plus the notice.
    const int height = s(kTopStripHeight) + s(kSearchBoxHeight) + MacroListMinHeight(in) + s(kSplitterSize) +
                       s(kBottomMinHeight) + std::max(0, in.noticeHeight);
    return {width, height};
}

// Raises both values to their minimums only; the upper limits depend on the client size, which
// Compute applies.
Splits RaiseSplits(const Input& in) {
    return {std::max(in.gmListWidth, ScaleDpi(kGmListMinWidth, in.dpi)),
            std::max(in.bottomHeight, ScaleDpi(kBottomMinHeight, in.dpi))};
}

Layout Compute(const Input& in) {
    const int dpi = in.dpi;
    auto s = [dpi](int px96) { return ScaleDpi(px96, dpi); };
    Layout L{};
    const int W = std::max(0, in.clientWidth);
    // H is the height above the notice line, which then takes the strip from H to the client
    // bottom.
    const int H = std::max(0, in.clientHeight - std::max(0, in.noticeHeight));
    if (in.noticeHeight > 0) L.notice = Rect{0, H, W, std::max(H, in.clientHeight)};
    const int split = s(kSplitterSize);

    int left = 0;
    if (in.gmListVisible) {
        const int gm = GmListWidthWithin(in, in.gmListWidth, W);
        L.listView1 = Rect::FromSize(0, 0, gm, H);
        L.splitter1 = Rect::FromSize(gm, 0, split, H);
        // Clamped to W so the right-hand part never starts past the client edge.
        left = std::min(W, gm + split);
    } else {
        // Hidden controls keep a place the next show can start from.
        L.listView1 = Rect::FromSize(0, 0, in.gmListWidth, H);
        L.splitter1 = Rect::FromSize(in.gmListWidth, 0, split, H);
    }
    L.panel6 = Rect{left, 0, W, H};
    // Width of the right-hand part, used for Splitter2.
    const int pw = L.panel6.Width();

    // Resource strip: the name columns share the free width, the others fit
    // their contents.
    const int top = std::min(H, s(kTopStripHeight));
    const int editW = s(kResourceEditWidth), editH = s(kSpinEditHeight), labelH = s(kLabelHeight);
    const int pad = s(kCellPad);
    const int slashW = in.slashWidth + 2 * pad;
    ui::Grid grid;
    // Each half has a percent name column that shares the free width and three auto columns for
    // edit, slash and edit.
    for (int half = 0; half < 2; ++half) {
        grid.columns.push_back({ui::TrackSize::Percent, 50});
        grid.columns.push_back({ui::TrackSize::Auto, 0});
        grid.columns.push_back({ui::TrackSize::Auto, 0});
        grid.columns.push_back({ui::TrackSize::Auto, 0});
    }
    grid.rows = {{ui::TrackSize::Percent, 50}, {ui::TrackSize::Percent, 50}};
    const int editCell = editW + 2 * pad;
    // One entry per column; the name columns get 0 since their width comes from the percentage.
    std::vector<int> autos = {0, editCell, slashW, editCell, 0, editCell, slashW, editCell};
    auto cells = ui::LayoutGrid(grid, autos, {}, Rect{left, 0, W, top});
    // Cells come row by row, so i % 4 gives the column kind within a half and matches the order of
    // Layout::grid.
    for (size_t i = 0; i < cells.size() && i < L.grid.size(); ++i) {
        const Rect& c = cells[i];
        switch (i % 4) {
            case 0: {  // name label
                int x = c.left + s(kNamePad);
                // The label starts kNamePad into its cell and stops pad short of the right edge; a
                // cell too narrow gives width 0.
                L.grid[i] = VCentered(x, c.top, c.Height(), std::max(0, c.right - pad - x), labelH);
                break;
            }
            case 2:  // "/"
                L.grid[i] = ui::PlaceInCell(c, in.slashWidth, labelH, ui::CellAlign::Center, ui::CellAlign::Center);
                break;
            default:  // current or maximum edit
                L.grid[i] = ui::PlaceInCell(c, editW, editH, ui::CellAlign::Center, ui::CellAlign::Center);
                break;
        }
    }

    // Bottom area, and above it the search box over the macro list.
    const int searchBottom = std::min(H, top + s(kSearchBoxHeight));
    L.searchBox1 = Rect{left, top, W, searchBottom};
    // What the macro list and the bottom area share: everything below the search box less
    // Splitter2.
    const int available = std::max(0, H - searchBottom - split);
    const int bottom = BottomHeightWithin(in, in.bottomHeight, available);
    // p is the bottom area's top; Splitter2 sits just above it and the macro list ends at the
    // splitter.
    const int p = H - bottom;
    L.panel5 = Rect{left, p, W, H};
    L.splitter2 = Rect::FromSize(left, p - split, pw, split);
    // The bottom is held at or below searchBottom's level so the list never gets a negative
    // height.
    L.listBox1 = Rect{left, searchBottom, W, std::max(searchBottom, p - split)};

    const int m = s(kMargin), gap = s(kGap);
    const int b1w = s(kButton1Width), b1h = s(kButton1Height);
    const int innerRight = W - m;
    // The large button sits in the bottom area's top-right corner, and the command box fills up to
    // a gap before it.
    L.button1 = Rect::FromSize(innerRight - b1w, p + m, b1w, b1h);
    L.memo1 = Rect{left + m, p + m, std::max(left + m, L.button1.left - gap), p + m + b1h};

    const int rowH = s(kSpinEditHeight), checkW = s(kCheckWidth), checkH = s(kCheckHeight);
    const int smallW = s(kSmallEditWidth), lettersW = s(kLettersWidth);
    // First row of settings; the fate row at p + 47 at 96 DPI.
    int rowTop = p + s(kRowsTop);
    const int xCheck = left + m;
    const int xDice = xCheck + checkW + gap;
    // The 2-pixel gaps around the letters label are not scaled. With left 0 at 96 DPI the columns
    // start at 3, 67, 125, 139 and 199.
    const int xLetters = xDice + smallW + 2;
    const int xBonus = xLetters + lettersW + 2;
    const int xNote = xBonus + smallW + gap;

    L.checkBox1 = VCentered(xCheck, rowTop, rowH, checkW, checkH);
    L.fateDSE = Rect::FromSize(xDice, rowTop, smallW, rowH);
    L.button2 = VCentered(innerRight - s(kButton2Width), rowTop, rowH, s(kButton2Width), s(kButton2Height));
    // The swap check is right-aligned against the small button.
    L.checkBox2 = VCentered(L.button2.left - gap - s(kSwapWidth), rowTop, rowH, s(kSwapWidth), checkH);
    // rowTop advances before each row is placed, so at 96 DPI the three modifier rows start at p +
    // 70, p + 93 and p + 116.
    for (auto& row : L.modifiers) {
        rowTop += s(kRowPitch);
        row.check = VCentered(xCheck, rowTop, rowH, checkW, checkH);
        row.dice = Rect::FromSize(xDice, rowTop, smallW, rowH);
        row.letters = VCentered(xLetters, rowTop, rowH, lettersW, s(kLabelHeight));
        row.bonus = Rect::FromSize(xBonus, rowTop, smallW, rowH);
        // The note stretches to the inner right margin.
        row.note = VCentered(xNote, rowTop, rowH, std::max(0, innerRight - xNote), s(kNoteHeight));
    }
    // The modifier list takes the rest of the bottom area: 74 at the start
    // size, more when the user drags Splitter2 up.
    int listTop = std::min(H, p + s(kBottomHeight - kModifierListHeight));
    L.listView2 = Rect{left, listTop, W, std::max(listTop, H)};
    return L;
}

// Splitter1's left edge equals the GM list's width, so x is taken as the wanted width.
int GmListWidthForSplitter(const Input& in, int splitterX) { return GmListWidthWithin(in, splitterX, in.clientWidth); }

int BottomHeightForSplitter(const Input& in, int splitterY) {
    const int split = ScaleDpi(kSplitterSize, in.dpi);
    const int top = ScaleDpi(kTopStripHeight, in.dpi) + ScaleDpi(kSearchBoxHeight, in.dpi);
    const int height = std::max(0, in.clientHeight - std::max(0, in.noticeHeight));
    // The bottom area starts just below the splitter: with height 491 and y 270 at 96 DPI the
    // wanted height is 491 - 273 = 218. The shared height matches Compute's `available`.
    return BottomHeightWithin(in, height - (splitterY + split), height - top - split);
}

int NoticeHeight(int lines, int lineHeight, int dpi) {
    // Line counts outside 1 to 3 are clamped, so 0 lines still reserve one; 2 lines of 13 at 96
    // DPI give 26 + 6 = 32.
    return std::clamp(lines, 1, kNoticeMaxLines) * std::max(0, lineHeight) + 2 * ScaleDpi(kNoticeMargin, dpi);
}

Rect PlaceOnMonitors(const Rect& frame, const std::vector<Rect>& workAreas, int captionHeight) {
    if (workAreas.empty()) return frame;
    // The top of the frame, where the caption is dragged by: enough of it
    // on one monitor and the user can move the window where they like.
    const Rect top{frame.left, frame.top, frame.right, frame.top + std::max(1, captionHeight)};
    for (const Rect& area : workAreas) {
        const int shown = std::min(top.right, area.right) - std::max(top.left, area.left);
        // The caption's top row must lie inside the area, with at least min(48, frame width) of it
        // showing; `shown` is negative for an area beside the frame. The whole frame must also fit
        // the area's size.
        if (top.top >= area.top && top.top < area.bottom && shown >= std::min(kVisibleTopPart, frame.Width()) &&
            frame.Width() <= area.Width() && frame.Height() <= area.Height())
            return frame;
    }
    // Strict comparison keeps the earliest area on ties, so the first wins when none overlaps.
    const Rect* best = &workAreas.front();
    for (const Rect& area : workAreas)
        if (Overlap(frame, area) > Overlap(frame, *best)) best = &area;
    const int w = std::min(frame.Width(), best->Width());
    const int h = std::min(frame.Height(), best->Height());
    // Shrunk to fit, then moved inside: frame left 1800 and width 500 on an area 0 to 1920 gives
    // clamp(1800, 0, 1420) = 1420.
    const int left = std::clamp(frame.left, best->left, best->right - w);
    const int topY = std::clamp(frame.top, best->top, best->bottom - h);
    return Rect::FromSize(left, topY, w, h);
}

int LandingDpi(const Rect& frame, const std::vector<Monitor>& monitors, int captionHeight, int fallback) {
    if (monitors.empty()) return fallback;
    std::vector<Rect> areas;
    for (const Monitor& m : monitors) areas.push_back(m.workArea);
    // The monitor is chosen by overlap with where the frame is placed, not with where it was.
    const Rect placed = PlaceOnMonitors(frame, areas, captionHeight);
    const Monitor* best = &monitors.front();
    for (const Monitor& m : monitors)
        if (Overlap(placed, m.workArea) > Overlap(placed, best->workArea)) best = &m;
    // A monitor reporting no positive DPI gives fallback.
    return best->dpi > 0 ? best->dpi : fallback;
}

Rect ScaleKeptFrame(const Rect& frame, int keptDpi, int dpi, Size minimum) {
    // Size is rescaled from keptDpi to dpi, then raised to the minimum; the top-left corner is not
    // moved.
    const int w = std::max(ui::RescaleDpi(frame.Width(), keptDpi, dpi), minimum.width);
    const int h = std::max(ui::RescaleDpi(frame.Height(), keptDpi, dpi), minimum.height);
    return Rect::FromSize(frame.left, frame.top, w, h);
}

}  // namespace karvelo::mainform

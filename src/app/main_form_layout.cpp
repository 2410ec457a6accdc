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

Rect VCentered(int x, int rowTop, int rowHeight, int w, int h) {
    return Rect::FromSize(x, rowTop + (rowHeight - h) / 2, w, h);
}
}  // namespace

Layout Compute(const Input& in) {
    const int dpi = in.dpi;
    auto s = [dpi](int px96) { return ScaleDpi(px96, dpi); };
    Layout L{};
    const int W = std::max(0, in.clientWidth);
    const int H = std::max(0, in.clientHeight - std::max(0, in.noticeHeight));
    if (in.noticeHeight > 0) L.notice = Rect{0, H, W, std::max(H, in.clientHeight)};
    const int split = s(kSplitterSize);

    int left = 0;
    if (in.gmListVisible) {
        int gm = std::clamp(in.gmListWidth, 0, W);
        L.listView1 = Rect::FromSize(0, 0, gm, H);
        L.splitter1 = Rect::FromSize(gm, 0, split, H);
        left = std::min(W, gm + split);
    } else {
        // Hidden controls keep a place the next show can start from.
        L.listView1 = Rect::FromSize(0, 0, in.gmListWidth, H);
        L.splitter1 = Rect::FromSize(in.gmListWidth, 0, split, H);
    }
    L.panel6 = Rect{left, 0, W, H};
    const int pw = L.panel6.Width();

    // Resource strip: the name columns share the free width, the others fit
    // their contents.
    const int top = std::min(H, s(kTopStripHeight));
    const int editW = s(kResourceEditWidth), editH = s(kSpinEditHeight), labelH = s(kLabelHeight);
    const int pad = s(kCellPad);
    const int slashW = in.slashWidth + 2 * pad;
    ui::Grid grid;
    for (int half = 0; half < 2; ++half) {
        grid.columns.push_back({ui::TrackSize::Percent, 50});
        grid.columns.push_back({ui::TrackSize::Auto, 0});
        grid.columns.push_back({ui::TrackSize::Auto, 0});
        grid.columns.push_back({ui::TrackSize::Auto, 0});
    }
    grid.rows = {{ui::TrackSize::Percent, 50}, {ui::TrackSize::Percent, 50}};
    const int editCell = editW + 2 * pad;
    std::vector<int> autos = {0, editCell, slashW, editCell, 0, editCell, slashW, editCell};
    auto cells = ui::LayoutGrid(grid, autos, {}, Rect{left, 0, W, top});
    for (size_t i = 0; i < cells.size() && i < L.grid.size(); ++i) {
        const Rect& c = cells[i];
        switch (i % 4) {
            case 0: {  // name label
                int x = c.left + s(kNamePad);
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
    const int available = std::max(0, H - searchBottom - split);
    const int bottom = std::clamp(in.bottomHeight, 0, available);
    const int p = H - bottom;
    L.panel5 = Rect{left, p, W, H};
    L.splitter2 = Rect::FromSize(left, p - split, pw, split);
    L.listBox1 = Rect{left, searchBottom, W, std::max(searchBottom, p - split)};

    const int m = s(kMargin), gap = s(kGap);
    const int b1w = s(kButton1Width), b1h = s(kButton1Height);
    const int innerRight = W - m;
    L.button1 = Rect::FromSize(innerRight - b1w, p + m, b1w, b1h);
    L.memo1 = Rect{left + m, p + m, std::max(left + m, L.button1.left - gap), p + m + b1h};

    const int rowH = s(kSpinEditHeight), checkW = s(kCheckWidth), checkH = s(kCheckHeight);
    const int smallW = s(kSmallEditWidth), lettersW = s(kLettersWidth);
    int rowTop = p + s(kRowsTop);
    const int xCheck = left + m;
    const int xDice = xCheck + checkW + gap;
    const int xLetters = xDice + smallW + 2;
    const int xBonus = xLetters + lettersW + 2;
    const int xNote = xBonus + smallW + gap;

    L.checkBox1 = VCentered(xCheck, rowTop, rowH, checkW, checkH);
    L.fateDSE = Rect::FromSize(xDice, rowTop, smallW, rowH);
    L.button2 = VCentered(innerRight - s(kButton2Width), rowTop, rowH, s(kButton2Width), s(kButton2Height));
    L.checkBox2 = VCentered(L.button2.left - gap - s(kSwapWidth), rowTop, rowH, s(kSwapWidth), checkH);
    for (auto& row : L.modifiers) {
        rowTop += s(kRowPitch);
        row.check = VCentered(xCheck, rowTop, rowH, checkW, checkH);
        row.dice = Rect::FromSize(xDice, rowTop, smallW, rowH);
        row.letters = VCentered(xLetters, rowTop, rowH, lettersW, s(kLabelHeight));
        row.bonus = Rect::FromSize(xBonus, rowTop, smallW, rowH);
        row.note = VCentered(xNote, rowTop, rowH, std::max(0, innerRight - xNote), s(kNoteHeight));
    }
    // The modifier list takes the rest of the bottom area: 74 at the start
    // size, more when the user drags Splitter2 up.
    int listTop = std::min(H, p + s(kBottomHeight - kModifierListHeight));
    L.listView2 = Rect{left, listTop, W, std::max(listTop, H)};
    return L;
}

int GmListWidthForSplitter(const Input& in, int splitterX) {
    int split = ScaleDpi(kSplitterSize, in.dpi);
    int min = ScaleDpi(kSplitterMinSize, in.dpi);
    return ui::ClampSplit(splitterX, min, std::max(0, in.clientWidth - split), min);
}

int BottomHeightForSplitter(const Input& in, int splitterY) {
    int split = ScaleDpi(kSplitterSize, in.dpi);
    int min = ScaleDpi(kSplitterMinSize, in.dpi);
    int top = ScaleDpi(kTopStripHeight, in.dpi) + ScaleDpi(kSearchBoxHeight, in.dpi);
    const int height = std::max(0, in.clientHeight - std::max(0, in.noticeHeight));
    int available = std::max(0, height - top - split);
    int wanted = height - (splitterY + split);
    return ui::ClampSplit(wanted, min, available, min);
}

int NoticeHeight(int lines, int lineHeight, int dpi) {
    return std::clamp(lines, 1, kNoticeMaxLines) * std::max(0, lineHeight) + 2 * ScaleDpi(kNoticeMargin, dpi);
}

Rect PlaceOnMonitors(const Rect& frame, const std::vector<Rect>& workAreas, int captionHeight) {
    if (workAreas.empty()) return frame;
    auto overlap = [](const Rect& a, const Rect& b) {
        const long long w = std::max(0, std::min(a.right, b.right) - std::max(a.left, b.left));
        const long long h = std::max(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
        return w * h;
    };
    // The top of the frame, where the caption is dragged by: enough of it
    // on one monitor and the user can move the window where they like.
    const Rect top{frame.left, frame.top, frame.right, frame.top + std::max(1, captionHeight)};
    for (const Rect& area : workAreas) {
        const int shown = std::min(top.right, area.right) - std::max(top.left, area.left);
        if (top.top >= area.top && top.top < area.bottom && shown >= std::min(kVisibleTopPart, frame.Width()) &&
            frame.Width() <= area.Width() && frame.Height() <= area.Height())
            return frame;
    }
    const Rect* best = &workAreas.front();
    for (const Rect& area : workAreas)
        if (overlap(frame, area) > overlap(frame, *best)) best = &area;
    const int w = std::min(frame.Width(), best->Width());
    const int h = std::min(frame.Height(), best->Height());
    const int left = std::clamp(frame.left, best->left, best->right - w);
    const int topY = std::clamp(frame.top, best->top, best->bottom - h);
    return Rect::FromSize(left, topY, w, h);
}

}  // namespace karvelo::mainform

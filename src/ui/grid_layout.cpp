/*
 * Does the layout arithmetic for a grid. LayoutTracks makes two passes: the first sizes Absolute
 * and Auto tracks and adds up their length and the positive Percent values; the second shares out
 * what is left among the Percent tracks. LayoutGrid runs it for both axes and builds the cells row
 * by row. PlaceInCell fits a control into a cell one axis at a time through Place1D.
 */
#include "ui/grid_layout.h"

#include <algorithm>
#include <cmath>

namespace karvelo::ui {

std::vector<int> LayoutTracks(const std::vector<Track>& tracks, const std::vector<int>& autoSizes, int length) {
    std::vector<int> sizes(tracks.size(), 0);
    int used = 0;
    double percentTotal = 0;
    int lastPercent = -1;
    for (size_t i = 0; i < tracks.size(); ++i) {
        switch (tracks[i].style) {
            case TrackSize::Absolute:
                // Values are rounded to the nearest pixel, and negative ones become 0.
                sizes[i] = std::max(0, static_cast<int>(std::lround(tracks[i].value)));
                used += sizes[i];
                break;
            case TrackSize::Auto:
                sizes[i] = i < autoSizes.size() ? std::max(0, autoSizes[i]) : 0;
                used += sizes[i];
                break;
            case TrackSize::Percent:
                // A Percent track with a value of 0 or less stays at size 0 and is left out of the
                // sharing.
                if (tracks[i].value > 0) {
                    percentTotal += tracks[i].value;
                    lastPercent = static_cast<int>(i);
                }
                break;
        }
    }
    int rest = std::max(0, length - used);
    // With no positive Percent track, the sizes are returned as they are: they may leave space
    // over or run past length.
    if (lastPercent < 0) return sizes;
    int given = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].style != TrackSize::Percent || tracks[i].value <= 0) continue;
        if (static_cast<int>(i) == lastPercent) {
            // Example: rest 100 and three tracks valued 1 give floor(33.3) = 33 and 33, and the
            // last gets 34. Only the ratios count; the values need not add up to 100.
            sizes[i] = rest - given;
        } else {
            sizes[i] = static_cast<int>(std::floor(rest * tracks[i].value / percentTotal));
            given += sizes[i];
        }
    }
    return sizes;
}

std::vector<Rect> LayoutGrid(const Grid& grid, const std::vector<int>& autoColumnWidths,
                             const std::vector<int>& autoRowHeights, const Rect& area) {
    std::vector<int> widths = LayoutTracks(grid.columns, autoColumnWidths, area.Width());
    std::vector<int> heights = LayoutTracks(grid.rows, autoRowHeights, area.Height());
    std::vector<Rect> cells;
    // The cells are stored row-major, matching cells[row * columns + column].
    cells.reserve(widths.size() * heights.size());
    int y = area.top;
    for (int h : heights) {
        int x = area.left;
        for (int w : widths) {
            cells.push_back(Rect::FromSize(x, y, w, h));
            x += w;
        }
        y += h;
    }
    return cells;
}

namespace {
void Place1D(int start, int cellLength, int length, CellAlign align, int& outStart, int& outLength) {
    outStart = start;
    outLength = length;
    switch (align) {
        case CellAlign::Start:
            outStart = start;
            outLength = length;
            break;
        case CellAlign::Center:
            // Example: a cell of 100 and a control of 31 give an offset of 34. A control larger
            // than its cell gets a negative offset and starts before the cell.
            outStart = start + (cellLength - length) / 2;
            outLength = length;
            break;
        case CellAlign::End:
            outStart = start + cellLength - length;
            outLength = length;
            break;
        case CellAlign::Stretch:
            outStart = start;
            outLength = cellLength;
            break;
    }
}
}  // namespace

Rect PlaceInCell(const Rect& cell, int width, int height, CellAlign horizontal, CellAlign vertical) {
    int x = 0, w = 0, y = 0, h = 0;
    Place1D(cell.left, cell.Width(), width, horizontal, x, w);
    Place1D(cell.top, cell.Height(), height, vertical, y, h);
    return Rect::FromSize(x, y, w, h);
}

}  // namespace karvelo::ui

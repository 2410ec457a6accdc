#pragma once
// Grid-panel layout: a rectangle divided into rows and columns whose sizes are
// fixed, a share of what is left, or fitted to their contents. Pure
// arithmetic, so a window computes its cells from its client size and the
// computation is tested without a window.
#include <vector>

#include "ui/geometry.h"

namespace karvelo::ui {

enum class TrackSize {
    Absolute,  // value pixels
    Percent,   // value % of what the absolute and auto tracks leave
    Auto,      // the largest content size given for the track
};

struct Track {
    TrackSize style = TrackSize::Percent;
    double value = 0;
};

// Sizes of the tracks along one axis. autoSizes[i] is the content size of
// track i (used for Auto tracks; missing entries count as 0). Percent tracks
// share the remaining length in proportion to their values; the rounding
// remainder goes to the last percent track, so that the tracks always fill
// the length exactly when there is one. The remaining length never goes below
// zero: fixed and auto tracks that do not fit leave the percent tracks empty.
std::vector<int> LayoutTracks(const std::vector<Track>& tracks, const std::vector<int>& autoSizes, int length);

struct Grid {
    std::vector<Track> columns;
    std::vector<Track> rows;
};

// The cell rectangles of a grid laid over area, row by row:
// cells[row * columns + column].
std::vector<Rect> LayoutGrid(const Grid& grid, const std::vector<int>& autoColumnWidths,
                             const std::vector<int>& autoRowHeights, const Rect& area);

// Places a control of the given size inside a cell.
enum class CellAlign { Start, Center, End, Stretch };
Rect PlaceInCell(const Rect& cell, int width, int height, CellAlign horizontal, CellAlign vertical);

}  // namespace karvelo::ui

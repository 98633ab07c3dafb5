#include "QxMenuPlacement.h"

#include <algorithm>

namespace {

int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Each step moves the menu left by its width plus three quarters of its parent's, until its
// right edge lies before the monitor's. Counted rather than looped: a point far beyond the
// edge must not cost a step per pixel, and a step of 0 (a menu without width) moves nothing.
int64_t FitHorizontally(int64_t left, int32_t width, int32_t parentWidth, int32_t monitorRight) {
    int64_t step = static_cast<int64_t>(width) + static_cast<int64_t>(parentWidth / 4) * 3;
    int64_t overlap = left + width - monitorRight;
    if (overlap < 0 || step <= 0) return left;
    return left - (overlap / step + 1) * step;
}

// One pixel at a time in the original arithmetic: the top ends one pixel above the point
// where the full menu would touch the bottom edge.
int64_t FitVertically(int64_t top, int32_t height, int32_t monitorBottom) {
    return top + height >= monitorBottom ? static_cast<int64_t>(monitorBottom) - height - 1 : top;
}

int32_t ReducedHeight(int32_t height, int64_t monitorHeight) {
    if (height <= monitorHeight) return height;
    int64_t excess = static_cast<int64_t>(height) - monitorHeight;
    return Clamp32(height - (excess + 9) / 10 * 10);
}

}  // namespace

int QxChooseBackground(POINT point, const RECT& monitor) {
    int64_t x = static_cast<int64_t>(point.x) - monitor.left;
    int64_t y = static_cast<int64_t>(point.y) - monitor.top;
    int64_t w = static_cast<int64_t>(monitor.right) - monitor.left;
    int64_t h = static_cast<int64_t>(monitor.bottom) - monitor.top;
    bool leftHalf = w - x > x;
    bool upperHalf = h - y > y;
    int64_t side = leftHalf ? x : w - x;
    int64_t edge = upperHalf ? y : h - y;
    bool sideWins = side < edge;
    if (leftHalf && upperHalf) return sideWins ? 0 : 4;   // Left Top / Top Left
    if (leftHalf) return sideWins ? 1 : 6;                // Left Bottom / Bottom Left
    if (upperHalf) return sideWins ? 2 : 5;               // Right Top / Top Right
    return sideWins ? 3 : 7;                              // Right Bottom / Bottom Right
}

TQxMenuPlacement QxPlaceMenu(const TQxMenuPlacementInput& in) {
    const RECT& m = in.Monitor;
    TQxMenuPlacement placement;
    placement.WindowHeight = ReducedHeight(in.Height, int64_t{m.bottom} - m.top);
    int64_t left = static_cast<int64_t>(in.Point.x) - in.HotSpot.x;
    int64_t top = static_cast<int64_t>(in.Point.y) - in.HotSpot.y;
    left = FitHorizontally(left, in.Width, in.ParentWidth, m.right);
    top = FitVertically(top, in.Height, m.bottom);
    placement.Left = Clamp32(std::max<int64_t>(left, m.left));
    placement.Top = Clamp32(std::max<int64_t>(top, m.top));
    return placement;
}

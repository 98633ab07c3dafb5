#pragma once
// How one window shows a menu: the size the layout gave it, the rows it shows at once, the
// scroll rows of a menu longer than the screen, the first entry shown and each entry's row.
// The window that shows the menu owns its view; the menu holds only its entries, so one menu
// shown in two windows of a cascade is two views of the same entries.
#include "QxBounds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TQxMenuView {
    // The DPI the menu was laid out for: its sizes and rows are in pixels at that DPI.
    int32_t Dpi = 96;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t VisibleCount = 0;
    int32_t FirstVisible = 0;
    bool HasScrollRows = false;
    TQxBounds ScrollUpBounds;
    TQxBounds ScrollDownBounds;
    // One per entry the layout found.
    std::vector<TQxBounds> Rows;

    // Whether the scroll row of that hit code (QxHitScrollUp -2, QxHitScrollDown -3) can move
    // the rows of a menu of `itemCount` entries any further; false for any other code. A
    // scroll row that cannot is shown dimmed and does nothing.
    bool CanScroll(int part, int itemCount) const {
        if (!HasScrollRows) return false;
        if (part == -2) return FirstVisible > 0;
        if (part == -3) return int64_t{itemCount} - VisibleCount > FirstVisible;
        return false;
    }

    // An entry's row; none (no size, nothing hits it) for an entry the layout did not see, as
    // when another window has listed the same folder menu again meanwhile.
    TQxBounds Row(int entry) const {
        return entry >= 0 && static_cast<size_t>(entry) < Rows.size() ? Rows[static_cast<size_t>(entry)] : TQxBounds{};
    }
};

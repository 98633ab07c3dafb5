#pragma once
// The menu windows of closed cascades, hidden, with their surfaces: the next cascade shows
// them again, so a click pays for the layout and the painting of its menus only. As many as
// a deep cascade uses are kept; what they hold goes when this goes.
#include "QxWindow.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TQxKeptWindows {
public:
    explicit TQxKeptWindows(size_t capacity) : capacity_(capacity) {}

    // Kept for the next cascade, or destroyed when as many are kept already.
    void Keep(TQxKeptLayeredWindow window) noexcept;
    // A kept window, the one whose surface has that size when there is one; none when
    // nothing is kept.
    TQxKeptLayeredWindow Take(int32_t width, int32_t height);
    // Destroys every kept window.
    void Clear() noexcept { windows_.clear(); }
    size_t Count() const { return windows_.size(); }

private:
    size_t capacity_;
    std::vector<TQxKeptLayeredWindow> windows_;
};

#include "QxKeptWindows.h"

#include "QxAssert.h"

#include <algorithm>
#include <utility>

void TQxKeptWindows::Keep(TQxKeptLayeredWindow window) noexcept {
    if (!window) return;
    QX_ASSERT(GetWindowLongPtrW(window.Window.Get(), GWLP_USERDATA) == 0, "a window is kept while an object holds it");
    if (windows_.size() >= capacity_) return;
    try {
        windows_.push_back(std::move(window));
    } catch (...) {
        // Not kept: it is destroyed as it leaves.
    }
}

TQxKeptLayeredWindow TQxKeptWindows::Take(int32_t width, int32_t height) {
    if (windows_.empty()) return {};
    // The most recently kept of that size, else the most recently kept: its surface is the
    // one most likely still in the processor's caches.
    auto sameSize = std::find_if(windows_.rbegin(), windows_.rend(), [&](const TQxKeptLayeredWindow& kept) {
        return kept.Width == width && kept.Height == height;
    });
    auto taken = sameSize != windows_.rend() ? std::prev(sameSize.base()) : std::prev(windows_.end());
    TQxKeptLayeredWindow window = std::move(*taken);
    windows_.erase(taken);
    return window;
}

/*
 * Moves one window's layout of a menu between the menu's own fields and a saved copy, so that
 * windows showing the same menu can take turns with those fields. While a state holds the fields,
 * bound_ and the menu's LayoutOwner point at each other. Release saves the fields into the current
 * holder and unlinks it. Adopt claims a layout that was just computed, and BindTo writes a saved
 * layout back.
 */
#include "QxMenuLayoutState.h"

#include "QxMenus.h"

#include <algorithm>

TQxMenuLayoutState::~TQxMenuLayoutState() {
    // The pointer is cleared only if this state still holds the menu; a menu already bound
    // elsewhere keeps its owner.
    if (bound_ && bound_->LayoutOwner == this) bound_->LayoutOwner = nullptr;
}

void TQxMenuLayoutState::Release(TQxMenu& menu) {
    TQxMenuLayoutState* owner = menu.LayoutOwner;
    if (!owner) return;
    // The snapshot is taken before unlinking, so the previous holder keeps its layout for a later
    // BindTo.
    owner->Take(menu);
    owner->bound_ = nullptr;
    menu.LayoutOwner = nullptr;
}

void TQxMenuLayoutState::Adopt(TQxMenu& menu) {
    if (menu.LayoutOwner != this) Release(menu);
    Link(menu);
}

void TQxMenuLayoutState::BindTo(TQxMenu& menu) {
    if (menu.LayoutOwner == this) return;
    Release(menu);
    Put(menu);
    Link(menu);
}

void TQxMenuLayoutState::Link(TQxMenu& menu) {
    // A state stays linked to at most one menu, so the menu it held before loses its owner.
    if (bound_ && bound_ != &menu && bound_->LayoutOwner == this) bound_->LayoutOwner = nullptr;
    bound_ = &menu;
    menu.LayoutOwner = this;
}

void TQxMenuLayoutState::Take(const TQxMenu& menu) {
    width_ = menu.Width;
    height_ = menu.Height;
    visibleCount_ = menu.VisibleCount;
    firstVisible_ = menu.FirstVisible;
    hasScrollRows_ = menu.HasScrollRows;
    scrollUp_ = menu.ScrollUpBounds;
    scrollDown_ = menu.ScrollDownBounds;
    rows_.resize(static_cast<size_t>(menu.ItemCount()));
    for (int i = 0; i < menu.ItemCount(); ++i) rows_[static_cast<size_t>(i)] = menu.Items(i)->Bounds;
}

// A folder menu listed again meanwhile has other entries: the rows this layout has not seen
// keep what the listing gave them until the menu is laid out again.
void TQxMenuLayoutState::Put(TQxMenu& menu) const {
    menu.Width = width_;
    menu.Height = height_;
    menu.VisibleCount = visibleCount_;
    menu.FirstVisible = firstVisible_;
    menu.HasScrollRows = hasScrollRows_;
    menu.ScrollUpBounds = scrollUp_;
    menu.ScrollDownBounds = scrollDown_;
    // For example, with 5 saved rows and a menu that now lists 8 entries, entries 5 to 7 keep
    // their current bounds.
    const int rows = std::min(menu.ItemCount(), static_cast<int>(rows_.size()));
    for (int i = 0; i < rows; ++i) menu.Items(i)->Bounds = rows_[static_cast<size_t>(i)];
}

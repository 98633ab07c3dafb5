#pragma once
// One window's layout of a menu: what laying it out writes into the menu and its entries
// (size, rows, scroll rows, scroll position, each entry's row). A menu can show in two windows
// of a cascade at once (a submenu that opens a menu above it again) with other backgrounds
// and scroll positions; the menu's fields hold one window's layout at a time, and a window
// binds its own before it reads them, the previous holder keeping what they held.
#include "QxBounds.h"

#include <cstdint>
#include <vector>

class TQxMenu;

class TQxMenuLayoutState {
public:
    TQxMenuLayoutState() = default;
    ~TQxMenuLayoutState();
    TQxMenuLayoutState(const TQxMenuLayoutState&) = delete;
    TQxMenuLayoutState& operator=(const TQxMenuLayoutState&) = delete;

    // The menu's fields are about to be laid out afresh: whoever held them keeps what they hold.
    static void Release(TQxMenu& menu);
    // Makes the layout the menu's fields hold now (just laid out) this one.
    void Adopt(TQxMenu& menu);
    // Puts this layout into the menu's fields, unless they hold it already.
    void BindTo(TQxMenu& menu);
    // The menu goes: nothing of it is kept.
    void Forget() { bound_ = nullptr; }

private:
    void Take(const TQxMenu& menu);
    void Put(TQxMenu& menu) const;
    void Link(TQxMenu& menu);

    TQxMenu* bound_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t visibleCount_ = 0;
    int32_t firstVisible_ = 0;
    bool hasScrollRows_ = false;
    TQxBounds scrollUp_;
    TQxBounds scrollDown_;
    std::vector<TQxBounds> rows_;
};

#pragma once
// What the pointer, the wheel, the timer and the keyboard do to one menu window's state:
// the highlighted entry, the pending hover countdown, the entry whose submenu is open and the
// scroll position of its view. No window here: the menu window asks, then paints, plays
// sounds and opens or closes windows as the answers say.
#include "QxPlatformTypes.h"

#include <cstdint>
#include <functional>
#include <string>

class TQxMenu;
struct TQxMenuView;

// Milliseconds since the system started, as the menus count hover delays and typing; a
// replaced clock serves tests (an empty function restores the system's). QxMenuClock.cpp.
using TQxMenuClock = std::function<uint64_t()>;
uint64_t QxMenuClockNow();
void QxSetMenuClock(TQxMenuClock clock);

// What a key asks the menu window to do.
enum class TQxKeyAction {
    None,          // nothing changed
    Moved,         // the highlight moved (and the menu may have scrolled to show it)
    OpenChild,     // open the highlighted submenu or folder at once
    CloseSelf,     // close this submenu and go back to its parent
    CloseCascade,  // close every menu
    Execute,       // act on the highlighted entry as a click does
};

struct TQxKeyResult {
    TQxKeyAction Action = TQxKeyAction::None;
    bool CloseAfterwards = true;  // Execute: close the menus after a launch (Shift keeps them)
};

class TQxMenuNavigation {
public:
    // The highlighted hit code: an entry index, -1 none, -2 / -3 the scroll rows.
    int HighlightIndex = -1;
    // The entry whose submenu is open; set whenever a submenu opens.
    int OpenedIndex = 0;
    // When the highlighted entry's submenu is due (clock milliseconds), while one is pending.
    bool AutoOpenPending = false;
    uint64_t AutoOpenDueAt = 0;
    // Scrolling goes on at every tick while the button is held on a scroll row.
    bool AutoScroll = false;
    // The hit code of the last press, or the wheel's direction.
    int PressedPart = 0;

    // The pointer rests on `hit` at `now`. Nothing (-1), and a scroll row that cannot scroll
    // further, keep the highlight where it is; anything else new becomes the highlight, its
    // submenu due when the delay (in the settings' tens of milliseconds; 0 or less: at the
    // next tick) has passed. True when the highlight moved.
    bool PointAt(int hit, const TQxMenu& menu, const TQxMenuView& view, int32_t autoOpenDelay, uint64_t now);
    // The rows moved under a pointer that stayed where it was (the wheel): what is under it now
    // is the highlight, none over a separator, a margin or a scroll row that cannot scroll
    // further; a submenu there is due as after PointAt. True when the highlight changed.
    bool RowsMovedUnder(int hit, const TQxMenu& menu, const TQxMenuView& view, int32_t autoOpenDelay, uint64_t now);
    // The pointer is inside a submenu below this menu: a pending change is dropped and the
    // highlight goes back to the entry whose submenu is open. True when it moved.
    bool ReturnToOpened();
    // A tick at `now`: true once, on the first tick at or after the pending submenu is due.
    bool CountDown(uint64_t now);
    // Whether the window needs its timer: a submenu pending or a scroll row held.
    bool NeedsTicks() const { return AutoOpenPending || AutoScroll; }
    // One tick of auto-scrolling; true when the menu moved.
    bool AutoScrollStep(const TQxMenu& menu, TQxMenuView& view);
    // One step in the direction of PressedPart; true when the menu moved. A scroll row left
    // highlighted that cannot scroll further is no longer the highlight.
    bool ScrollStep(const TQxMenu& menu, TQxMenuView& view);
    // A click lands on `hit`: the entry under the pointer becomes the highlight at once,
    // whatever the wheel or the keys left highlighted, so the click acts on what it hits.
    // True when the highlight moved.
    bool ClickOn(int hit);
    // A left-button press on `hit`: a scroll row scrolls at once and keeps scrolling; one that
    // cannot scroll further does nothing.
    bool Press(int hit, const TQxMenu& menu, TQxMenuView& view);
    void Release() { AutoScroll = false; }
    // A wheel turn of `delta` (120 a notch): 4 entries a notch, towards the user scrolls down.
    // Turns smaller than a step (30) add up until they make one; a turn the other way starts
    // afresh.
    bool Wheel(int delta, const TQxMenu& menu, TQxMenuView& view);

    // A key press in this menu (`inSubmenu`: the menu has a parent). Page Up and Page Down
    // move by the rows the menu shows.
    TQxKeyResult Key(UINT virtualKey, bool shift, bool inSubmenu, const TQxMenu& menu, TQxMenuView& view);
    // A character typed at `now`: any printable one (blanks, punctuation, symbols), as in
    // Explorer's lists; control characters are no search. Alone (more than a second after the
    // last): the next entry whose caption begins with it, opened or launched when no other
    // entry begins with it. Typed within a second of the one before, a blank included: the
    // first entry from the highlight on whose caption begins with all of them, acted on when
    // it is the only one. The two halves of a surrogate pair are one character.
    TQxKeyResult Char(wchar_t character, bool shift, const TQxMenu& menu, TQxMenuView& view, uint64_t now);
    // Highlights the first entry (a submenu opened from the keyboard); true when it moved.
    bool HighlightFirst(const TQxMenu& menu, TQxMenuView& view);

private:
    TQxKeyResult MoveTo(int index, TQxMenuView& view);
    TQxKeyResult Activate(bool shift, const TQxMenu& menu) const;
    TQxKeyResult PageTo(int direction, const TQxMenu& menu, TQxMenuView& view);
    TQxKeyResult SearchTyped(bool alone, bool shift, const TQxMenu& menu, TQxMenuView& view);
    // A hit that the pointer can highlight: a scroll row that cannot scroll further is none.
    static int Live(int hit, const TQxMenu& menu, const TQxMenuView& view);

    int wheelRemainder_ = 0;
    std::wstring typed_;
    uint64_t lastTypedAt_ = 0;
    // The first half of a surrogate pair, until the second arrives.
    wchar_t pendingHigh_ = 0;
};

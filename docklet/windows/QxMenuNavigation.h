#pragma once
// What the pointer, the wheel, the timer and the keyboard do to one menu window's state:
// the highlighted entry, the pending hover countdown, the entry whose submenu is open and the
// scroll position of its menu. No window here: the menu window asks, then paints, plays
// sounds and opens or closes windows as the answers say.
#include <windows.h>

#include <cstdint>

class TQxMenu;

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
    // Timer ticks until the highlighted entry's submenu opens; 0 when nothing is pending.
    int AutoOpenCountdown = 0;
    // Scrolling goes on at every tick while the button is held on a scroll row.
    bool AutoScroll = false;
    // The hit code of the last press, or the wheel's direction.
    int PressedPart = 0;

    // The pointer rests on `hit`. Nothing (-1) keeps the highlight where it is; anything else
    // new becomes the highlight and starts the countdown (at least one tick). True when the
    // highlight moved.
    bool PointAt(int hit, int32_t autoOpenDelay);
    // The pointer is inside a submenu below this menu: a pending change is dropped and the
    // highlight goes back to the entry whose submenu is open. True when it moved.
    bool ReturnToOpened();
    // One tick of the countdown; true on the tick that ends it (the submenu is then due).
    bool CountDown();
    // One tick of auto-scrolling; true when the menu moved.
    bool AutoScrollStep(TQxMenu& menu);
    // One step in the direction of PressedPart; true when the menu moved.
    bool ScrollStep(TQxMenu& menu);
    // A click lands on `hit`: the entry under the pointer becomes the highlight at once,
    // whatever the wheel or the keys left highlighted, so the click acts on what it hits.
    // True when the highlight moved.
    bool ClickOn(int hit);
    // A left-button press on `hit`: a scroll row scrolls at once and keeps scrolling.
    bool Press(int hit, TQxMenu& menu);
    void Release() { AutoScroll = false; }
    // A wheel turn of `delta` (120 a notch): 4 entries a notch, towards the user scrolls down.
    bool Wheel(int delta, TQxMenu& menu);
    static int WheelSteps(int delta) { return delta / 30; }

    // A key press in this menu (`inSubmenu`: the menu has a parent).
    TQxKeyResult Key(UINT virtualKey, bool shift, bool inSubmenu, TQxMenu& menu);
    // A typed character: the next entry whose caption begins with it; opened or launched
    // when no other entry begins with it.
    TQxKeyResult Char(wchar_t character, bool shift, TQxMenu& menu);
    // Highlights the first entry (a submenu opened from the keyboard); true when it moved.
    bool HighlightFirst(TQxMenu& menu);

private:
    TQxKeyResult MoveTo(int index, TQxMenu& menu);
    TQxKeyResult Activate(bool shift, const TQxMenu& menu) const;
};

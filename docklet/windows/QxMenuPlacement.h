#pragma once
// Where a menu window goes: which of the skin's placement backgrounds the first menu takes,
// and the window's rectangle once the menu is laid out. Pure arithmetic over the rectangle of
// the monitor that holds the popup point, so every rule can be checked with numbers alone.
#include "QxPlatformTypes.h"

#include <cstdint>
#include <functional>

// The monitor lookup is QxMonitorLookup.cpp's; the rest is arithmetic.
// The rectangle of the monitor that holds the point, or of the nearest monitor when the point
// lies on none. With one monitor at the origin it is (0, 0) to the screen's size.
RECT QxMonitorRectAt(POINT point);
// The part of that monitor that windows may use (without the taskbar); a replaced lookup's
// monitors are all work area.
RECT QxWorkAreaAt(POINT point);

// Replaces the monitor lookup for the calling program (an empty function restores the
// system's); test programs use it to place menus on monitors this machine does not have.
using TQxMonitorLookup = std::function<RECT(POINT)>;
void QxSetMonitorLookup(TQxMonitorLookup lookup);

// The background of a first menu, from the point's nearest monitor edge (0 to 7): the point
// is in the left half when it is nearer the left edge than the right one and in the upper
// half likewise; a point exactly in the middle counts as right and lower. Within the quarter
// the side edge wins only when it is strictly nearer than the top or bottom edge.
int QxChooseBackground(POINT point, const RECT& monitor);

struct TQxMenuPlacementInput {
    POINT Point{};          // where the hot spot goes: the icon's centre or the submenu anchor
    POINT HotSpot{};        // the point of the menu that lies there, in menu pixels
    int32_t Width = 0;      // the laid-out menu
    int32_t Height = 0;
    int32_t ParentWidth = 0;  // 0 for the first menu
    RECT Monitor{};
};

struct TQxMenuPlacement {
    int32_t Left = 0;
    int32_t Top = 0;
    // The menu's height, made shorter in steps of 10 pixels until it fits the monitor.
    int32_t WindowHeight = 0;
};

// The hot spot on the point, then moved left (by the menu's width plus three quarters of the
// parent's) while the menu reaches the monitor's right edge, up while its full height reaches
// the bottom edge, and never beyond the left or top edge.
TQxMenuPlacement QxPlaceMenu(const TQxMenuPlacementInput& input);

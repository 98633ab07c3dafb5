#pragma once
// The dock's windows: the bar along the bottom of the primary screen and one child window
// per icon (the docklet window), laid out in cells of a fixed size.
#include <windows.h>

#include <vector>

namespace qxdock {

struct TDockIcon;

// One icon cell: the picture, and the label below it.
constexpr int CellWidth = 112;
constexpr int CellHeight = 100;
constexpr int PictureLeft = (CellWidth - 64) / 2;
constexpr int PictureTop = 8;
constexpr int LabelTop = 76;
constexpr int BarPadding = 6;

// Posted to the bar to run the next command of a script; the timer ends a scripted wait.
constexpr UINT WM_DOCK_SCRIPT_STEP = WM_APP + 1;
constexpr UINT_PTR ScriptTimer = 1;

// The bar, not yet shown (PlaceBar shows it).
HWND CreateBarWindow();
HWND CreateIconWindow(HWND bar, TDockIcon* icon);
// Sizes the bar for its icons, puts it at the bottom centre of the screen, shows it, and
// puts the icon windows into their cells in order.
void PlaceBar(HWND bar, const std::vector<HWND>& icons);

}  // namespace qxdock

#pragma once
// The size of the pictures beside the context menu's items: the small-icon size at the DPI
// of the monitor the menu opens on, so that a menu at 150 % gets pictures drawn at 24 x 24
// instead of 16 x 16 ones the system would stretch.
#include <windows.h>

namespace qxshell {

// The DPI of the monitor the menu opens on. Explorer hands QueryContextMenu no window and
// no point: a right click opens the menu at the pointer, a menu key near the focused item,
// so the pointer's monitor counts unless the pointer lies outside the focused window.
// Without the per-monitor query (before Windows 8.1) it is the system's DPI.
UINT MenuDpi();

// The small-icon size at `dpi`, as the system gives it (Windows 10 1607 and later), else
// 16 scaled to the DPI.
int SmallIconSizeForDpi(UINT dpi);

}  // namespace qxshell

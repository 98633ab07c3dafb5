#pragma once
// How a menu becomes the picture its window shows: laid out for one of the skin's
// backgrounds, painted at (0, 0) into a premultiplied surface cleared to transparent, with one
// entry or scroll row highlighted, and blended by the skin's constant alpha. The menu window
// fills its surface with it; the skin preview draws its pictures with it, so what a skin
// author previews is what the dock shows.
#include "QxGdiPlus.h"
#include "QxMenuView.h"

#include <cstdint>
#include <vector>

class TQxMenu;
class TQxMenuEngine;

// Lays the menu out, measuring its captions on a scratch surface's graphics as the window
// measures them on the graphics of the surface it then paints.
TQxMenuView QxLayOutMenu(const TQxMenuEngine& engine, int background, const TQxMenu& menu);
// The same with the rows a monitor of that height gives and no wider than its work area, for
// a menu that opens on it, laid out for the monitor's DPI.
TQxMenuView QxLayOutMenuFor(const TQxMenuEngine& engine, int background, const TQxMenu& menu,
                            int32_t monitorHeight, int32_t workAreaWidth, int32_t dpi = 96);

// A surface of that size with every pixel transparent, or an EQxError naming the size when
// the system cannot make it.
TQxGpBitmap QxSurfaceOfSize(int32_t width, int32_t height);
// An EQxError naming the size when the skin makes a menu no window could show: not positive,
// or more than 16384 pixels either way.
void QxCheckMenuSize(int32_t width, int32_t height);
// A surface for a menu of that size, or the error of QxCheckMenuSize.
TQxGpBitmap QxMenuSurface(int32_t width, int32_t height);

// Clears the surface behind the graphics to transparent and paints the laid-out menu at
// (0, 0); highlight is a hit code.
void QxRenderMenu(Gdiplus::GpGraphics* surface, const TQxMenuEngine& engine, int background, const TQxMenu& menu,
                  const TQxMenuView& view, int highlight);

// Paints again the rows of these entries (those the menu shows) as QxRenderMenu paints them,
// leaving the rest of the surface as it is; false when none of them shows.
bool QxRenderMenuRows(Gdiplus::GpGraphics* surface, const TQxMenuEngine& engine, int background, const TQxMenu& menu,
                      const TQxMenuView& view, int highlight, std::vector<int> entries);

// The laid-out menu as the screen shows its window: rendered on a surface of its size and
// faded by the skin's transparency. Raises what QxMenuSurface raises.
TQxGpBitmap QxMenuAsShown(const TQxMenuEngine& engine, int background, const TQxMenu& menu, const TQxMenuView& view,
                          int highlight);

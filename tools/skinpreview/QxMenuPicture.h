#pragma once
// A menu as its window shows it: laid out for one background, the mouse resting on one row
// (the highlight is what the hit test says of that point), painted at (0, 0) into a cleared
// premultiplied surface and faded by the skin's constant alpha, the way the window hands its
// surface to the screen.
#include "QxGdiPlus.h"

#include <windows.h>

class TQxMenu;
class TQxMenuEngine;

struct TQxMenuPicture {
    TQxGpBitmap Surface;
    int32_t Width = 0;
    int32_t Height = 0;
    // The point of the menu that lies where the menu opens (the dock icon's centre, or the
    // parent's submenu anchor).
    POINT HotSpot{};
    // Where the mouse rests, in menu coordinates, and the hit code of that point.
    bool HasPointer = false;
    POINT Pointer{};
    int Highlight = -1;
    // Where the highlighted entry's submenu opens, in menu coordinates.
    POINT Anchor{};
};

// LayoutMenu on a scratch surface's graphics: the window measures captions on the graphics
// of the surface it then paints.
void QxLayOutMenu(const TQxMenuEngine& engine, int background, TQxMenu& menu);

// aim: the entry (an index) or scroll row (a hit code) the mouse rests on, or -1 for none;
// firstVisible: the first entry shown of a menu that scrolls. Raises an EQxError when the
// skin makes the menu too large to draw.
TQxMenuPicture QxPictureOfMenu(const TQxMenuEngine& engine, int background, TQxMenu& menu, int aim,
                               int firstVisible = 0);

// The picture's top-left corner at (left, top).
void QxPutMenuPicture(Gdiplus::GpGraphics* g, const TQxMenuPicture& picture, int left, int top);

// Fades a premultiplied surface by a constant alpha, as the screen blends a layered window.
void QxFadeSurface(Gdiplus::GpBitmap* surface, int alpha);

// A surface for a menu of that size, or an EQxError naming the size when the skin makes
// menus no window could show.
TQxGpBitmap QxMenuSurface(int32_t width, int32_t height);
// A picture of that size, or an EQxError.
TQxGpBitmap QxSheetSurface(int32_t width, int32_t height);

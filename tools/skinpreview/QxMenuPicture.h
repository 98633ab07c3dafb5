#pragma once
// A menu of the preview as its window shows it (see QxMenuRenderer), with the mouse resting
// on one row: the highlight is what the hit test says of that point.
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

// aim: the entry (an index) or scroll row (a hit code) the mouse rests on, or -1 for none;
// firstVisible: the first entry shown of a menu that scrolls. Raises an EQxError when the
// skin makes the menu too large to draw.
TQxMenuPicture QxPictureOfMenu(const TQxMenuEngine& engine, int background, TQxMenu& menu, int aim,
                               int firstVisible = 0);

// The picture's top-left corner at (left, top).
void QxPutMenuPicture(Gdiplus::GpGraphics* g, const TQxMenuPicture& picture, int left, int top);

// A sheet of that size, or an EQxError.
TQxGpBitmap QxSheetSurface(int32_t width, int32_t height);

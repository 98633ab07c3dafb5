#pragma once
// The skin's second picture: a folder's listing long enough to scroll, at the top with the
// mouse on the scroll-down row, scrolled halfway with the mouse on an entry, and at the end
// with the mouse on the scroll-up row.
#include "QxGdiPlus.h"

#include <string>

class TQxMenu;
class TQxMenuEngine;

TQxGpBitmap QxDrawScrollingSheet(const TQxMenuEngine& engine, TQxMenu& listing, const std::wstring& skinName);

#pragma once
// The skin's main picture: the sample menu on each of the eight backgrounds that open beside
// a dock icon (the pointer's tip, the hot spot, on the icon's centre), a cascade of submenus
// on the ninth background opened at their anchors, and a legend of the shared row frames.
#include "QxGdiPlus.h"

#include <string>

class TQxMenuEngine;
struct TQxPreviewSamples;

TQxGpBitmap QxDrawSkinSheet(const TQxMenuEngine& engine, const TQxPreviewSamples& samples,
                            const std::wstring& skinName);

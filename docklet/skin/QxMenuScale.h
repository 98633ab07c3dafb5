#pragma once
// A skin's numbers in pixels as a menu lays them out for one DPI: at 96 they are the file's
// own; at any other DPI each is multiplied by DPI / 96 and rounded to the nearest pixel, once,
// when the skin is first laid out for that DPI. Plain numbers and a pure function, so every
// rule can be checked with numbers alone.
#include "QxSkinEngine.h"

#include <array>
#include <cstdint>
#include <vector>

// The DPI a skin's numbers are written for.
constexpr int32_t QxSkinDpi = 96;

struct TQxMenuBackground {
    int32_t MarginLeft = 0;
    int32_t MarginTop = 0;
    int32_t MarginRight = 0;
    int32_t MarginBottom = 0;
    int32_t Frame = 0;
    // Which corner of the menu the hot spot is measured from (0 to 7).
    uint8_t Corner = 0;
    int32_t HotSpotX = 0;
    int32_t HotSpotY = 0;
};

// The menu's own numbers (the frames' are TQxFrameGeometry's).
struct TQxMenuMetrics {
    int32_t Dpi = QxSkinDpi;
    int32_t ItemHeight = 0;
    int32_t ImageSize = 0;
    int32_t ImageBorderLeft = 0;
    int32_t TextBorderLeft = 0;
    int32_t TextBorderRight = 0;
    int32_t FontSize = 0;
    int32_t TextShadowWidth = 0;
    int32_t TextShadowOffsetX = 0;
    int32_t TextShadowOffsetY = 0;
    std::array<TQxMenuBackground, 9> Backgrounds{};
};

// The frames as they paint at one DPI: minimum sizes, steps and element offsets scaled, and
// the size each area paints at in its natural mode (tiles repeat at that size too).
struct TQxFrameGeometry {
    int32_t Dpi = QxSkinDpi;
    std::vector<TQxSkinFrame> Frames;
    struct TSize {
        int32_t Width = 0;
        int32_t Height = 0;
    };
    std::vector<TSize> AreaSizes;
    // The areas' pictures redrawn once at those sizes, so that painting copies them pixel for
    // pixel (TQxSkinEngine::ScaleAreas); empty when they are not made, and then the skin's own
    // pictures are stretched as they paint.
    std::vector<TQxSkinArea> Areas;
};

// value * dpi / 96, rounded to the nearest whole pixel (halves away from zero) and held to
// the 32-bit range. A DPI of 0 or less counts as 96.
int32_t QxScalePixels(int32_t value, int32_t dpi);
// A step or a size that was at least 1 stays at least 1.
int32_t QxScalePositive(int32_t value, int32_t dpi);

TQxMenuMetrics QxScaleMetrics(const TQxMenuMetrics& skin, int32_t dpi);
TQxFrameGeometry QxScaleFrames(const std::vector<TQxSkinFrame>& frames, const std::vector<TQxSkinArea>& areas,
                               int32_t dpi);

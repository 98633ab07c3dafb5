// Scaling a skin's numbers for a DPI.
#include "QxMenuScale.h"

#include <algorithm>
#include <climits>

// Integer division truncates toward zero, so adding half the divisor in the sign's direction
// rounds halves away from zero. The 64-bit product cannot overflow. Example: 7 at 144 DPI gives
// doubled = 2016, then (2016 + 96) / 192 = 11 (the exact value is 10.5); -7 gives (-2016 - 96) /
// 192 = -11.
int32_t QxScalePixels(int32_t value, int32_t dpi) {
    if (dpi <= 0) dpi = QxSkinDpi;
    const int64_t doubled = int64_t{value} * dpi * 2;
    const int64_t rounded = (doubled + (doubled < 0 ? -QxSkinDpi : QxSkinDpi)) / (2 * QxSkinDpi);
    return static_cast<int32_t>(std::clamp<int64_t>(rounded, INT32_MIN, INT32_MAX));
}

// A value below 1 comes back unscaled. Example: 1 at 24 DPI scales to (48 + 96) / 192 = 0, which
// is raised back to 1.
int32_t QxScalePositive(int32_t value, int32_t dpi) {
    return value >= 1 ? std::max(QxScalePixels(value, dpi), 1) : value;
}

TQxMenuMetrics QxScaleMetrics(const TQxMenuMetrics& skin, int32_t dpi) {
    TQxMenuMetrics m = skin;
    // The stored DPI is normalized here. The calls below get the raw dpi, and QxScalePixels
    // normalizes it the same way.
    m.Dpi = dpi > 0 ? dpi : QxSkinDpi;
    // Rows and pictures keep a size of at least a pixel, as a skin that loads has them.
    m.ItemHeight = QxScalePositive(skin.ItemHeight, dpi);
    m.ImageSize = QxScalePositive(skin.ImageSize, dpi);
    m.ImageBorderLeft = QxScalePixels(skin.ImageBorderLeft, dpi);
    m.TextBorderLeft = QxScalePixels(skin.TextBorderLeft, dpi);
    m.TextBorderRight = QxScalePixels(skin.TextBorderRight, dpi);
    m.FontSize = QxScalePositive(skin.FontSize, dpi);
    m.TextShadowWidth = QxScalePositive(skin.TextShadowWidth, dpi);
    m.TextShadowOffsetX = QxScalePixels(skin.TextShadowOffsetX, dpi);
    m.TextShadowOffsetY = QxScalePixels(skin.TextShadowOffsetY, dpi);
    // Frame and Corner are indices, not pixels, so they keep the values copied from the skin.
    for (size_t i = 0; i < m.Backgrounds.size(); ++i) {
        const TQxMenuBackground& from = skin.Backgrounds[i];
        TQxMenuBackground& to = m.Backgrounds[i];
        to.MarginLeft = QxScalePixels(from.MarginLeft, dpi);
        to.MarginTop = QxScalePixels(from.MarginTop, dpi);
        to.MarginRight = QxScalePixels(from.MarginRight, dpi);
        to.MarginBottom = QxScalePixels(from.MarginBottom, dpi);
        to.HotSpotX = QxScalePixels(from.HotSpotX, dpi);
        to.HotSpotY = QxScalePixels(from.HotSpotY, dpi);
    }
    return m;
}

TQxFrameGeometry QxScaleFrames(const std::vector<TQxSkinFrame>& frames, const std::vector<TQxSkinArea>& areas,
                               int32_t dpi) {
    TQxFrameGeometry geometry;
    geometry.Dpi = dpi > 0 ? dpi : QxSkinDpi;
    // The whole frame list is copied, so anchors, modes and area indices stay as the skin has
    // them; only pixel sizes and offsets change below.
    geometry.Frames = frames;
    for (TQxSkinFrame& frame : geometry.Frames) {
        frame.MinWidth = QxScalePixels(frame.MinWidth, dpi);
        frame.MinHeight = QxScalePixels(frame.MinHeight, dpi);
        // Steps go through QxScalePositive, so a step of 1 does not become 0 at a low DPI.
        frame.WidthStep = QxScalePositive(frame.WidthStep, dpi);
        frame.HeightStep = QxScalePositive(frame.HeightStep, dpi);
        for (TQxSkinElement& element : frame.Elements) {
            element.LeftOffset = QxScalePixels(element.LeftOffset, dpi);
            element.TopOffset = QxScalePixels(element.TopOffset, dpi);
            element.RightOffset = QxScalePixels(element.RightOffset, dpi);
            element.BottomOffset = QxScalePixels(element.BottomOffset, dpi);
        }
    }
    // AreaSizes gets one entry per area, in the skin's order. The redrawn Areas pictures are not
    // made here and stay empty.
    geometry.AreaSizes.reserve(areas.size());
    for (const TQxSkinArea& area : areas)
        geometry.AreaSizes.push_back({QxScalePositive(area.Width, dpi), QxScalePositive(area.Height, dpi)});
    return geometry;
}

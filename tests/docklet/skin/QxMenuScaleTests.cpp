// A skin's numbers as laid out for a DPI: each multiplied by DPI / 96 and rounded to the
// nearest pixel, the 96-DPI numbers untouched, and what is no pixel count left alone.
#include "QxMenuScale.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(MenuScale, PixelsAreMultipliedAndRoundedToTheNearest) {
    struct Case {
        int32_t value, dpi, scaled;
    };
    // Each case is value × dpi / 96 rounded half away from zero: 3 at 144 is 4.5 and becomes 5, -3
    // becomes -5, 6 at 120 is 7.5 and becomes 8, and 7 at 120 is 8.75 and becomes 9. A DPI of 0 or
    // below returns the value unchanged, and results that would leave the int32 range stay at its
    // ends.
    const Case cases[] = {
        {20, 96, 20},   {20, 144, 30},  {1, 144, 2},    {3, 144, 5},    {-1, 144, -2}, {-3, 144, -5},
        {7, 120, 9},    {6, 120, 8},    {5, 192, 10},   {0, 144, 0},    {24, 72, 18},  {5, 0, 5},
        {5, -144, 5},   {INT32_MAX, 192, INT32_MAX},    {INT32_MIN, 192, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.dpi));
        EXPECT_EQ(QxScalePixels(c.value, c.dpi), c.scaled);
    }
    // Sizes and steps of a pixel or more stay at least a pixel; none stays none.
    EXPECT_EQ(QxScalePositive(1, 40), 1);
    // QxScalePositive(1, 40) is 1 × 40 / 96, about 0.42, which plain rounding would take to 0, but
    // a positive input is kept at 1. Zero and negative inputs come back unchanged, so -2 at 144
    // stays -2 rather than becoming -3.
    EXPECT_EQ(QxScalePositive(0, 144), 0);
    EXPECT_EQ(QxScalePositive(-2, 144), -2);
    EXPECT_EQ(QxScalePositive(16, 144), 24);
}

TEST(MenuScale, EveryMenuNumberInPixelsScalesAndTheRestStays) {
    TQxMenuMetrics skin;
    skin.ItemHeight = 20;
    skin.ImageSize = 16;
    skin.ImageBorderLeft = 3;
    skin.TextBorderLeft = 4;
    skin.TextBorderRight = 6;
    skin.FontSize = 12;
    skin.TextShadowWidth = 1;
    skin.TextShadowOffsetX = 1;
    skin.TextShadowOffsetY = -1;
    // Aggregate initialisation fills the fields in declaration order: the four margins, Frame,
    // Corner, then the hot spot. At 144 DPI, 5 becomes 7.5 and then 8, 7 becomes 11 and -10
    // becomes -15, while Frame 11 and Corner 3 are expected back unscaled.
    for (auto& bg : skin.Backgrounds) bg = TQxMenuBackground{5, 6, 7, 8, 11, 3, -10, 14};

    // At 96 DPI the factor is exactly 1, so every number must come back as set.
    const TQxMenuMetrics same = QxScaleMetrics(skin, 96);
    EXPECT_EQ(same.ItemHeight, 20);
    EXPECT_EQ(same.Backgrounds[4].HotSpotY, 14);

    const TQxMenuMetrics m = QxScaleMetrics(skin, 144);
    EXPECT_EQ(m.Dpi, 144);
    const int32_t got[] = {m.ItemHeight, m.ImageSize, m.ImageBorderLeft, m.TextBorderLeft, m.TextBorderRight,
                           m.FontSize, m.TextShadowWidth, m.TextShadowOffsetX, m.TextShadowOffsetY};
    // ImageBorderLeft 3 gives 4.5 and TextShadowWidth 1 gives 1.5, which round to 5 and 2;
    // TextShadowOffsetY -1 gives -1.5, which rounds to -2.
    const int32_t want[] = {30, 24, 5, 6, 9, 18, 2, 2, -2};
    for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(got[i], want[i]) << "number " << i;
    for (const TQxMenuBackground& bg : m.Backgrounds) {
        EXPECT_EQ(bg.MarginLeft, 8);
        EXPECT_EQ(bg.MarginTop, 9);
        EXPECT_EQ(bg.MarginRight, 11);
        EXPECT_EQ(bg.MarginBottom, 12);
        EXPECT_EQ(bg.HotSpotX, -15);
        EXPECT_EQ(bg.HotSpotY, 21);
        EXPECT_EQ(bg.Frame, 11);   // an index
        EXPECT_EQ(bg.Corner, 3);   // a code
    }
}

TEST(MenuScale, FramesScaleTheirMinimumsStepsOffsetsAndAreaSizes) {
    TQxSkinFrame frame;
    frame.MinWidth = 100;
    frame.MinHeight = 21;
    frame.WidthStep = 1;
    frame.HeightStep = 4;
    TQxSkinElement element;
    element.Area = 1;
    element.Mode = QxModeTile;
    element.LeftAnchor = QxAnchorCentre;
    element.LeftOffset = 3;
    element.TopOffset = -5;
    element.RightOffset = -1;
    element.BottomOffset = 0;
    frame.Elements.push_back(element);
    std::vector<TQxSkinArea> areas(2);
    areas[0].Width = 10;
    areas[0].Height = 1;
    areas[1].Width = 0;
    areas[1].Height = 7;

    // MinHeight 21 becomes 31.5 and then 32, WidthStep 1 becomes 2, and TopOffset -5 becomes -7.5
    // and then -8. AreaSizes follows the order of the areas passed in: area 0's height 1 becomes 2
    // and area 1's zero width stays 0. Area, Mode and the anchors are copied unchanged.
    const TQxFrameGeometry g = QxScaleFrames({frame}, areas, 144);
    ASSERT_EQ(g.Frames.size(), 1u);
    const TQxSkinFrame& f = g.Frames[0];
    EXPECT_EQ(f.MinWidth, 150);
    EXPECT_EQ(f.MinHeight, 32);
    EXPECT_EQ(f.WidthStep, 2);
    EXPECT_EQ(f.HeightStep, 6);
    ASSERT_EQ(f.Elements.size(), 1u);
    const TQxSkinElement& e = f.Elements[0];
    EXPECT_EQ(e.Area, 1);
    EXPECT_EQ(e.Mode, QxModeTile);
    EXPECT_EQ(e.LeftAnchor, QxAnchorCentre);
    EXPECT_EQ(e.LeftOffset, 5);
    EXPECT_EQ(e.TopOffset, -8);
    EXPECT_EQ(e.RightOffset, -2);
    EXPECT_EQ(e.BottomOffset, 0);
    ASSERT_EQ(g.AreaSizes.size(), 2u);
    EXPECT_EQ(g.AreaSizes[0].Width, 15);
    EXPECT_EQ(g.AreaSizes[0].Height, 2);
    EXPECT_EQ(g.AreaSizes[1].Width, 0);
    EXPECT_EQ(g.AreaSizes[1].Height, 11);
}

}  // namespace

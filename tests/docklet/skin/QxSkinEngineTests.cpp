// The skin engine on real GDI+: reading and writing skin files, the areas cut from the skin
// image, element rectangles, frame painting pixel by pixel and frame sizes.
#include "QxError.h"
#include "QxGdiPlus.h"
#include "QxImageProbe.h"
#include "QxIni.h"
#include "QxMenuScale.h"
#include "QxSkinEngine.h"
#include "QxPictures.h"
#include "QxTempFiles.h"
#include "QxText.h"
#include "QxWin32.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;
using qxtest::ArgbPixels;
using qxtest::PremultipliedPixels;
using qxtest::TempFolder;

namespace {

// The synthetic skin image: 8 x 4 opaque pixels, each a colour of its own.
const int kImageWidth = 8;
const int kImageHeight = 4;

// Red grows with x and green with y, while blue and alpha are fixed, so each of the 32 pixels has
// a colour of its own and a pixel drawn from the wrong place fails its comparison. At x = 7 the
// red is 0x10 + 7 × 0x1C = 0xD4, still within its byte.
unsigned ImagePixel(int x, int y) { return 0xFF000000u | (0x10u + x * 0x1Cu) << 16 | (0x20u + y * 0x30u) << 8 | 0x5Au; }

// Pixels are pushed with y in the outer loop and x in the inner, so entry y × 8 + x holds pixel
// (x, y).
void WriteSkinImage(const std::wstring& path) {
    ArgbPixels image;
    image.width = kImageWidth;
    image.height = kImageHeight;
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x) image.argb.push_back(ImagePixel(x, y));
    qxtest::WriteArgbPng(path, image);
}

class SkinEngineTest : public ::testing::Test {
protected:
    // GDI+ has to be running before any test writes, loads or draws a bitmap.
    void SetUp() override { QxGdiPlusEnsureStarted(); }

    // Writes the lines as UTF-16 into the test's temporary folder and returns the full path, which
    // LoadSkin then takes.
    std::wstring WriteSkin(const std::vector<std::wstring>& lines, const std::wstring& name = L"skin.ini") {
        std::wstring path = folder / name;
        qxtest::WriteUtf16Lines(path, lines);
        return path;
    }

    // Areas: 1 = the 4 x 3 block at (0, 0); 2 = the 3 x 2 block at (2, 1); 3 = the 2 x 2 block
    // at (6, 2). One frame without elements, for the tests to fill.
    void LoadTileSkin() {
        WriteSkinImage(folder / L"tiles.png");
        // Areas are numbered from 1 in the file but held in Areas from index 0, so an element's
        // Area 1 means the file's Area 2. Each area line is x, y, width, height.
        engine.LoadSkin(WriteSkin({L"[Skin Image]", L"File Name = \"tiles.png\"", L"[Areas]", L"Number Of Areas = 3",
                                   L"Area 1 = 0,0,4,3", L"Area 2 = 2,1,3,2", L"Area 3 = 6,2,2,2", L"[Frames]",
                                   L"Number Of Frames = 1"}));
        ASSERT_TRUE(engine.SkinImage);
        ASSERT_EQ(engine.AreaCount(), 3);
    }

    // Appends an element to frame 0 with all four anchors at the start of the target, so the
    // offsets are coordinates from the target's top-left corner. Right and bottom are inclusive,
    // so left 5 and right 6 give a width of 2.
    TQxSkinElement& AddElement(int32_t area, TQxElementMode mode, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        TQxSkinElement& e = engine.Frames[0].Elements[static_cast<size_t>(engine.AddElement(0))];
        e.Area = area;
        e.Mode = mode;
        e.LeftAnchor = e.TopAnchor = e.RightAnchor = e.BottomAnchor = QxAnchorStart;
        e.LeftOffset = left;
        e.TopOffset = top;
        e.RightOffset = right;
        e.BottomOffset = bottom;
        return e;
    }

    ArgbPixels Paint(int frame, int32_t x, int32_t y, int32_t w, int32_t h) {
        // The canvas is 16 × 12 whatever the target rectangle is. The inner scope ends the
        // Graphics before the pixels are read back.
        TQxGpBitmap canvas = QxCreateSurfaceBitmap(16, 12);
        {
            TQxGpGraphics graphics = QxGraphicsOf(canvas.Get());
            engine.PaintFrame(frame, x, y, w, h, graphics.Get());
        }
        // The skin image is opaque, so premultiplied and straight values agree, and pixels nothing
        // drew on read as 0.
        return PremultipliedPixels(canvas.Get());
    }

    TempFolder folder;
    TQxSkinEngine engine;
};

// Every skin pixel is opaque and so non-zero, which means any drawn pixel makes this return false.
bool AllTransparent(const ArgbPixels& pixels) {
    for (unsigned p : pixels.argb)
        if (p != 0) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Element rectangles and frame sizes

struct ElementRectCase {
    // Anchors are plain bytes here so that cases can use values outside TQxAnchor, such as 3 and
    // 255.
    const char* name;
    uint8_t leftAnchor;
    int32_t leftOffset;
    uint8_t topAnchor;
    int32_t topOffset;
    uint8_t rightAnchor;
    int32_t rightOffset;
    uint8_t bottomAnchor;
    int32_t bottomOffset;
    int32_t x, y, w, h;                  // target
    int32_t ex, ey, ew, eh;              // element
};

TEST(SkinElementRect, AnchorsAndOffsetsPlaceTheElement) {
    // The cases imply these rules. Anchor 0 is the target's first pixel, anchor 2 its last (x + w
    // - 1), and anchor 1 the midpoint of those two truncated toward zero, each plus its offset.
    // Any other anchor gives coordinate 0 and ignores its offset. Width is right - left + 1. In
    // the centred box, width 40 has midpoint (0 + 39) / 2 = 19, so left is 19 - 4 = 15 and right
    // is 19 + 3 = 22, a width of 8.
    const ElementRectCase cases[] = {
        {"whole target", 0, 0, 0, 0, 2, 0, 2, 0, 3, 4, 100, 20, 3, 4, 100, 20},
        {"rightmost ten columns", 2, -9, 0, 0, 2, 0, 2, 0, 0, 0, 100, 20, 90, 0, 10, 20},
        {"centre of width 5 is 2", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1, 2, 0, 1, 1},
        {"centre of width 4 is 1", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 4, 1, 1, 0, 1, 1},
        {"centre truncates toward zero", 1, 0, 1, 0, 1, 0, 1, 0, -5, -5, 2, 2, -4, -4, 1, 1},
        {"anchor 3 is coordinate 0", 3, 7, 0, 0, 2, 0, 2, 0, 50, 10, 20, 20, 0, 10, 70, 20},
        {"anchor 255 is coordinate 0", 0, 0, 255, -3, 2, 0, 2, 0, 50, 10, 20, 20, 50, 0, 20, 30},
        {"centred 8 x 6 box", 1, -4, 1, -3, 1, 3, 1, 2, 0, 0, 40, 24, 15, 8, 8, 6},
        {"offsets past the 32-bit range wrap", 2, INT32_MAX, 0, 0, 2, INT32_MAX, 2, 0, 0, 0, 10, 10,
         static_cast<int32_t>(9LL + INT32_MAX - 4294967296LL), 0, 1, 10},
    };
    TQxSkinEngine engine;
    int frame = engine.AddFrame();
    for (const ElementRectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case appends to the same frame and measures only the newest element, at index
        // ElementCount - 1, so elements left by earlier cases do not interfere.
        TQxSkinElement& e = engine.Frames[0].Elements[static_cast<size_t>(engine.AddElement(frame))];
        e.LeftAnchor = static_cast<TQxAnchor>(c.leftAnchor);
        e.LeftOffset = c.leftOffset;
        e.TopAnchor = static_cast<TQxAnchor>(c.topAnchor);
        e.TopOffset = c.topOffset;
        e.RightAnchor = static_cast<TQxAnchor>(c.rightAnchor);
        e.RightOffset = c.rightOffset;
        e.BottomAnchor = static_cast<TQxAnchor>(c.bottomAnchor);
        e.BottomOffset = c.bottomOffset;
        // In the wrapping case, left and right both come to 9 + INT32_MAX, which passes the 32-bit
        // range and is expected to wrap to a negative value while the width stays 1.
        int32_t x = c.x, y = c.y, w = c.w, h = c.h;
        // ElementRect takes the target in x, y, w and h and overwrites them with the element's
        // rectangle.
        engine.ElementRect(frame, engine.ElementCount(frame) - 1, x, y, w, h);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
    }
}

// A new element has no area (-1), mode 0, and anchors and offsets that give back the whole target,
// here (7, 8, 30, 40).
TEST(SkinElementRect, NewElementCoversTheFrame) {
    TQxSkinEngine engine;
    int frame = engine.AddFrame();
    int element = engine.AddElement(frame);
    const TQxSkinElement& e = engine.Frames[0].Elements[0];
    EXPECT_EQ(e.Area, -1);
    EXPECT_EQ(e.Mode, 0);
    int32_t x = 7, y = 8, w = 30, h = 40;
    engine.ElementRect(frame, element, x, y, w, h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({7, 8, 30, 40}));
    // Unlike FitFrameSize and PaintFrame, ElementRect and AddElement raise EQxError for an element
    // or frame that does not exist.
    EXPECT_THROW(engine.ElementRect(frame, 1, x, y, w, h), EQxError);
    EXPECT_THROW(engine.AddElement(3), EQxError);
}

struct FitCase {
    const char* name;
    int32_t minWidth, minHeight, widthStep, heightStep;
    int32_t width, height;
    int32_t fitWidth, fitHeight;
};

TEST(SkinFitFrameSize, RaisesToMinimumThenToWholeSteps) {
    // The size is first raised to the minimum and then rounded up to the next multiple of the
    // step. Width 12 becomes 30 and then 32 with step 4; height 5 becomes 10 and then 12 with step
    // 3. Rounding is a ceiling, so -9 with step 8 goes to -8. A step of 0 or below skips rounding,
    // and a multiple past INT32_MAX is held at INT32_MAX.
    const FitCase cases[] = {
        {"new frame's limits", 100, 100, 1, 1, 40, 30, 100, 100},
        {"steps of 8", 0, 0, 8, 8, 101, 16, 104, 16},
        {"exact multiple stays", 0, 0, 5, 7, 25, 49, 25, 49},
        {"minimum then step", 30, 10, 4, 3, 12, 5, 32, 12},
        {"negative size rounds up toward zero", 0, -100, 8, 8, -5, -9, 0, -8},
        {"step 0 leaves the size after the minimum", 50, 0, 0, -3, 20, 33, 50, 33},
        {"top of the 32-bit range stays in it", 0, 0, 8, 1, INT32_MAX - 2, 1, INT32_MAX, 1},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh engine with one frame, and the case sets all of its limits.
        TQxSkinEngine engine;
        engine.AddFrame();
        engine.Frames[0].MinWidth = c.minWidth;
        engine.Frames[0].MinHeight = c.minHeight;
        engine.Frames[0].WidthStep = c.widthStep;
        engine.Frames[0].HeightStep = c.heightStep;
        int32_t w = c.width, h = c.height;
        engine.FitFrameSize(0, w, h);
        EXPECT_EQ(w, c.fitWidth);
        EXPECT_EQ(h, c.fitHeight);
    }
}

TEST(SkinFitFrameSize, FrameThatDoesNotExistLeavesTheSize) {
    TQxSkinEngine engine;
    // On an engine without frames, indices -1, 0 and 5 all miss; the call neither raises nor
    // changes the size.
    for (int frame : {-1, 0, 5}) {
        int32_t w = 13, h = 17;
        engine.FitFrameSize(frame, w, h);
        EXPECT_EQ(w, 13);
        EXPECT_EQ(h, 17);
    }
}

// ---------------------------------------------------------------------------------------
// Areas and painting

TEST_F(SkinEngineTest, AreasCopyTheirRectangleOfTheSkinImage) {
    LoadTileSkin();
    // Areas[1] is the file's Area 2, the 3 × 2 block at (2, 1), so its pixel (x, y) must equal
    // skin pixel (2 + x, 1 + y). Its bitmap is a copy of that rectangle rather than the whole
    // image, and a brush is made alongside it.
    ArgbPixels area = PremultipliedPixels(engine.Areas[1].Bitmap.Get());
    ASSERT_EQ(area.width, 3);
    ASSERT_EQ(area.height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(area.At(x, y), ImagePixel(2 + x, 1 + y)) << x << "," << y;
    EXPECT_TRUE(engine.Areas[1].Brush);
}

TEST_F(SkinEngineTest, NaturalSizePaintsTheWholeAreaPastTheRectangle) {
    LoadTileSkin();
    AddElement(0, QxModeNatural, 5, 6, 6, 7);  // a 2 x 2 rectangle at (5, 6); the area is 4 x 3
    ArgbPixels out = Paint(0, 0, 0, 16, 12);
    // Natural mode draws the full 4 × 3 area from the element's top-left corner without clipping
    // to the 2 × 2 rectangle. Pixels 5 to 8 across and 6 to 8 down are covered, and all others
    // stay transparent.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 5 && x < 9 && y >= 6 && y < 9;
            EXPECT_EQ(out.At(x, y), inside ? ImagePixel(x - 5, y - 6) : 0u) << x << "," << y;
        }
}

TEST_F(SkinEngineTest, TilesStartAtTheElementCorner) {
    LoadTileSkin();
    // (4, 3) to (10, 7): 7 x 5, the area 3 x 2. Neither corner coordinate is a multiple of
    // the area's size, so tiles aligned to the graphics' origin would show other pixels.
    AddElement(1, QxModeTile, 4, 3, 10, 7);
    ArgbPixels out = Paint(0, 0, 0, 16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 4 && x <= 10 && y >= 3 && y <= 7;
            // The tile phase starts at (4, 3): pixel (9, 3) is column (9 - 4) % 3 = 2 of the area,
            // which is skin column 4. Tiling stops at the inclusive right and bottom edges, 10 and
            // 7.
            unsigned expected = inside ? ImagePixel(2 + (x - 4) % 3, 1 + (y - 3) % 2) : 0u;
            EXPECT_EQ(out.At(x, y), expected) << x << "," << y;
        }
}

// At 192 DPI a frame paints at twice the skin's offsets, and its areas at twice their size,
// each pixel of the skin's picture two by two, tiles repeating at their doubled size.
TEST_F(SkinEngineTest, AtADpiTheFramePaintsItsAreasAtTheScaledOffsetsAndSizes) {
    LoadTileSkin();
    AddElement(0, QxModeNatural, 2, 3, 2, 3);
    // Scaling to 192 DPI doubles the offsets and area sizes. ScaleAreas then fills geometry.Areas,
    // whose sizes are checked below, and PaintFrame draws from them when it is given the geometry.
    TQxFrameGeometry geometry = QxScaleFrames(engine.Frames, engine.Areas, 192);
    engine.ScaleAreas(geometry);
    ASSERT_EQ(geometry.Areas.size(), 3u);
    EXPECT_EQ(geometry.Areas[0].Width, 8);
    EXPECT_EQ(geometry.Areas[0].Height, 6);
    // The lambda repaints frame 0 with the current geometry, so the second half of the test can
    // reuse it after the element changes.
    auto paint = [&] {
        TQxGpBitmap canvas = QxCreateSurfaceBitmap(16, 12);
        {
            TQxGpGraphics graphics = QxGraphicsOf(canvas.Get());
            engine.PaintFrame(0, 0, 0, 16, 12, graphics.Get(), &geometry);
        }
        return PremultipliedPixels(canvas.Get());
    };
    ArgbPixels natural = paint();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // Offsets 2 and 3 double to 4 and 6, and the 4 × 3 area doubles to 8 × 6. So x 4 to 11
            // and y 6 to 11 are covered, each skin pixel as a 2 × 2 block at (x - 4) / 2, (y - 6)
            // / 2.
            bool inside = x >= 4 && x < 12 && y >= 6 && y < 12;
            EXPECT_EQ(natural.At(x, y), inside ? ImagePixel((x - 4) / 2, (y - 6) / 2) : 0u) << x << "," << y;
        }

    // The geometry is built from the frames, so after the element is replaced it must be scaled
    // again before painting.
    engine.Frames[0].Elements.clear();
    AddElement(1, QxModeTile, 1, 1, 10, 7);
    geometry = QxScaleFrames(engine.Frames, engine.Areas, 192);
    engine.ScaleAreas(geometry);
    ArgbPixels tiles = paint();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 2 && y >= 2;  // to (21, 15), past the canvas
            // After doubling, tiles are 6 × 4 and start at (2, 2). For example, x = 9 gives (9 -
            // 2) / 2 % 3 = 0, which is skin column 2.
            unsigned expected = inside ? ImagePixel(2 + (x - 2) / 2 % 3, 1 + (y - 2) / 2 % 2) : 0u;
            EXPECT_EQ(tiles.At(x, y), expected) << x << "," << y;
        }
}

TEST_F(SkinEngineTest, StretchFillsTheRectangleAndLeavesItsModesSet) {
    LoadTileSkin();
    AddElement(2, QxModeStretch, 4, 4, 9, 7);  // the 2 x 2 area stretched to 6 x 4
    TQxGpBitmap canvas = QxCreateSurfaceBitmap(16, 12);
    TQxGpGraphics graphics = QxGraphicsOf(canvas.Get());
    // The caller's high-quality modes are set first, so the checks below show that painting
    // replaces them.
    GdipSetInterpolationMode(graphics.Get(), InterpolationModeHighQualityBicubic);
    GdipSetPixelOffsetMode(graphics.Get(), PixelOffsetModeHighQuality);
    engine.PaintFrame(0, 0, 0, 16, 12, graphics.Get());
    InterpolationMode interpolation = InterpolationModeDefault;
    PixelOffsetMode offset = PixelOffsetModeDefault;
    GdipGetInterpolationMode(graphics.Get(), &interpolation);
    GdipGetPixelOffsetMode(graphics.Get(), &offset);
    // After PaintFrame the graphics is left in nearest-neighbour interpolation with a half-pixel
    // offset; the caller's modes are not restored.
    EXPECT_EQ(interpolation, InterpolationModeNearestNeighbor);
    EXPECT_EQ(offset, PixelOffsetModeHalf);
    // The graphics is released before the canvas is read, as Paint's inner scope does.
    graphics.Reset();
    ArgbPixels out = PremultipliedPixels(canvas.Get());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 4 && x <= 9 && y >= 4 && y <= 7;
            // Stretching the 2 × 2 area to 6 × 4 with nearest-neighbour turns each source pixel
            // into a 3 × 2 block. Pixel (7, 6) takes area column (7 - 4) / 3 = 1 and row (6 - 4) /
            // 2 = 1, which is skin pixel (7, 3).
            unsigned expected = inside ? ImagePixel(6 + (x - 4) / 3, 2 + (y - 4) / 2) : 0u;
            EXPECT_EQ(out.At(x, y), expected) << x << "," << y;
        }
}

TEST_F(SkinEngineTest, LaterElementsLieOverEarlierOnes) {
    LoadTileSkin();
    AddElement(1, QxModeTile, 0, 0, 15, 11);
    // Added second, the natural area 0 at (2, 1) covers x 2 to 5 and y 1 to 3 on top of the tile.
    AddElement(0, QxModeNatural, 2, 1, 2, 1);
    ArgbPixels out = Paint(0, 0, 0, 16, 12);
    EXPECT_EQ(out.At(2, 1), ImagePixel(0, 0));
    EXPECT_EQ(out.At(5, 3), ImagePixel(3, 2));
    // (6, 3) lies outside the natural area, so the tile shows there: column 6 % 3 = 0 and row 3 %
    // 2 = 1 of area 1, which is skin pixel (2, 2).
    EXPECT_EQ(out.At(6, 3), ImagePixel(2 + 6 % 3, 1 + 3 % 2));
    EXPECT_EQ(out.At(0, 0), ImagePixel(2, 1));
}

TEST_F(SkinEngineTest, ElementsAndFramesThatNameNothingPaintNothing) {
    LoadTileSkin();
    // Area -1 and area 3 (only 0 to 2 exist) name no area, and modes 3 and 255 name no mode, so
    // frame 0 paints nothing. Frames -1, 1 and INT_MAX do not exist.
    AddElement(-1, QxModeTile, 0, 0, 15, 11);
    AddElement(3, QxModeTile, 0, 0, 15, 11);
    AddElement(1, static_cast<TQxElementMode>(3), 0, 0, 15, 11);
    AddElement(1, static_cast<TQxElementMode>(255), 0, 0, 15, 11);
    for (int frame : {0, -1, 1, INT_MAX}) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(AllTransparent(Paint(frame, 0, 0, 16, 12)));
    }
    // A null graphics must return without raising.
    engine.PaintFrame(0, 0, 0, 16, 12, nullptr);
}

TEST_F(SkinEngineTest, HeavyFramesPaintOnlyWithinTheirBudget) {
    LoadTileSkin();
    // The 16 x 12 canvas may be covered MaxPaintCoverage times: a tile over a huge target
    // counts only what it covers, and the eighth full cover spends the budget.
    ASSERT_EQ(TQxSkinLimits::MaxPaintCoverage, 8);
    AddElement(1, QxModeTile, 0, 0, 1000000000, 1000000000);
    AddElement(1, QxModeStretch, 0, 0, INT_MAX / 2, INT_MAX / 2);
    for (int i = 0; i < 6; ++i) AddElement(2, QxModeTile, 0, 0, 15, 11);
    AddElement(2, QxModeTile, 100, 100, 900, 900);  // off the canvas: free, and nothing shows
    AddElement(0, QxModeTile, 0, 0, 0, 0);          // past the budget: skipped
    ArgbPixels out = Paint(0, 0, 0, 16, 12);
    // Had the final natural element been drawn, (0, 0) would hold skin pixel (0, 0). Instead the
    // tiles of area 2, cut at (6, 2), show there. (15, 11) is column 15 % 2 = 1 and row 11 % 2 = 1
    // of that 2 × 2 tile.
    EXPECT_EQ(out.At(0, 0), ImagePixel(6, 2));
    EXPECT_EQ(out.At(15, 11), ImagePixel(7, 3));
}

TEST_F(SkinEngineTest, APictureBackgroundAsLargeAsTheScreenPaints) {
    ArgbPixels image;
    image.width = 1024;
    image.height = 600;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.argb.push_back(0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
    qxtest::WriteArgbPng(folder / L"picture.png", image);
    engine.LoadSkin(WriteSkin({L"[Skin Image]", L"File Name = \"picture.png\"", L"[Areas]", L"Number Of Areas = 1",
                               L"Area 1 = 0,0,1024,600", L"[Frames]", L"Number Of Frames = 1"}));
    ASSERT_TRUE(engine.SkinImage);
    // One natural element draws the whole 1024 × 600 area, which is one full cover of a canvas of
    // the same size.
    AddElement(0, QxModeNatural, 0, 0, 0, 0);
    TQxGpBitmap canvas = QxCreateSurfaceBitmap(1024, 600);
    {
        TQxGpGraphics graphics = QxGraphicsOf(canvas.Get());
        engine.PaintFrame(0, 0, 0, 1024, 600, graphics.Get());
    }
    ArgbPixels out = PremultipliedPixels(canvas.Get());
    for (auto [x, y] : {std::pair{0, 0}, std::pair{517, 300}, std::pair{1023, 599}})
        EXPECT_EQ(out.At(x, y), image.At(x, y)) << x << "," << y;
}

// A skin author saves the skin's image while the dock shows it.
TEST_F(SkinEngineTest, TheSkinImageIsNotHeldOpen) {
    LoadTileSkin();
    const std::wstring image = folder / L"tiles.png";
    // The rename and the delete are expected to succeed right after loading, which requires that
    // the engine no longer holds the file.
    EXPECT_TRUE(MoveFileExW(image.c_str(), (folder / L"tiles-old.png").c_str(), 0));
    WriteSkinImage(image);
    EXPECT_TRUE(DeleteFileW(image.c_str()));
    AddElement(0, QxModeNatural, 0, 0, 0, 0);
    // With the file gone, painting must still show the pixels read at load time.
    EXPECT_EQ(Paint(0, 0, 0, 16, 12).At(1, 1), ImagePixel(1, 1)) << "the loaded picture is still there";
}

TEST_F(SkinEngineTest, TargetRectangleMovesEveryElement) {
    LoadTileSkin();
    TQxSkinElement& e = AddElement(0, QxModeNatural, 0, 0, 0, 0);
    // End anchors put the left edge at 13 - 3 = 10 and the top at 10 - 2 = 8. Natural mode then
    // draws the whole 4 × 3 area from there, so its last pixel lands on (13, 10).
    e.LeftAnchor = QxAnchorEnd;
    e.LeftOffset = -3;
    e.TopAnchor = QxAnchorEnd;
    e.TopOffset = -2;
    ArgbPixels out = Paint(0, 4, 5, 10, 6);  // target ends at (13, 10): the area's corner at (10, 8)
    EXPECT_EQ(out.At(10, 8), ImagePixel(0, 0));
    EXPECT_EQ(out.At(13, 10), ImagePixel(3, 2));
    EXPECT_EQ(out.At(9, 8), 0u);
}

// ---------------------------------------------------------------------------------------
// Reading skin files

TEST_F(SkinEngineTest, MissingSkinRaisesAndLeavesTheEngineEmpty) {
    // A skin is loaded first, so the test shows that a failed load also empties what was there
    // before.
    LoadTileSkin();
    std::wstring path = folder / L"sub\\none.ini";
    try {
        engine.LoadSkin(path);
        FAIL() << "no error";
    } catch (const EQxError& e) {
        EXPECT_EQ(e.Message(), "No such skin: " + QxMessageOf(path));
    }
    EXPECT_EQ(engine.AreaCount(), 0);
    EXPECT_EQ(engine.FrameCount(), 0);
    EXPECT_FALSE(engine.SkinImage);
    // The skin folder is still taken from the failed path, with a trailing backslash, even though
    // that subfolder does not exist.
    EXPECT_EQ(engine.SkinFolder, folder.Path() + L"\\sub\\");
}

TEST_F(SkinEngineTest, FramesElementsAndAreaIndices) {
    WriteSkinImage(folder / L"tiles.png");
    // Element values are, in order: the area, then anchor and offset for left, top, right and
    // bottom, then the mode. Anchors and mode keep their low eight bits, so 258 reads as 2, -1 as
    // 255 and -254 as 2. Area 5, past the three areas, reads as -1, while -4 is kept. Frame Limits
    // are minimum width, minimum height, width step and height step.
    engine.LoadSkin(WriteSkin({
        L"[Skin Image]", L"File Name = \"tiles.png\"",
        L"[Areas]", L"Number Of Areas = 3", L"Area 1 = 0,0,1,1", L"Area 2 = 1,0,1,1", L"Area 3 = 2,0,1,1",
        L"[Frames]", L"Number Of Frames = 2",
        L"[Frame 1]", L"Frame Limits = 20,30,4,5", L"Number Of Elements = 5",
        L"Element 1 = 5,1,-2,2,3,0,4,1,-5,2",
        L"Element 2 = 3",
        L"Element 3 = 2,258,0,-1,0,0,0,0,0,-254",
        L"Element 4 = -4,0,0,0,0,0,0,0,0,1",
    }));
    ASSERT_EQ(engine.FrameCount(), 2);
    const TQxSkinFrame& f = engine.Frames[0];
    EXPECT_EQ(std::vector<int32_t>({f.MinWidth, f.MinHeight, f.WidthStep, f.HeightStep}),
              std::vector<int32_t>({20, 30, 4, 5}));
    ASSERT_EQ(f.Elements.size(), 5u);
    const TQxSkinElement& e1 = f.Elements[0];
    EXPECT_EQ(e1.Area, -1);
    EXPECT_EQ(std::vector<int>({e1.LeftAnchor, e1.LeftOffset, e1.TopAnchor, e1.TopOffset, e1.RightAnchor,
                                e1.RightOffset, e1.BottomAnchor, e1.BottomOffset, e1.Mode}),
              std::vector<int>({1, -2, 2, 3, 0, 4, 1, -5, 2}));
    EXPECT_EQ(f.Elements[1].Area, -1);
    EXPECT_EQ(f.Elements[2].Area, 2);
    EXPECT_EQ(f.Elements[2].LeftAnchor, 2);
    EXPECT_EQ(f.Elements[2].TopAnchor, 255);
    EXPECT_EQ(f.Elements[2].Mode, 2);
    EXPECT_EQ(f.Elements[3].Area, -4);
    // Element 5 has no key: every value reads as 0.
    EXPECT_EQ(f.Elements[4].Area, 0);
    EXPECT_EQ(f.Elements[4].RightAnchor, 0);
    // Frame 2 has no section, so its limits read as 0 and it has no elements.
    const TQxSkinFrame& f2 = engine.Frames[1];
    EXPECT_EQ(std::vector<int32_t>({f2.MinWidth, f2.MinHeight, f2.WidthStep, f2.HeightStep}),
              std::vector<int32_t>({0, 0, 0, 0}));
    EXPECT_TRUE(f2.Elements.empty());
}

TEST_F(SkinEngineTest, TextStylesKeepLowBitsAndMakeTheirBrushes) {
    WriteSkinImage(folder / L"tiles.png");
    // A string's first four values make Color from alpha, red, green and blue bytes, each cut to
    // eight bits (256 becomes 0x00 and -1 becomes 0xFF). The next four values make SecondColor.
    // Six integer parameters follow, then a flag where YES reads true and no reads false.
    engine.LoadSkin(WriteSkin({
        L"[Skin Image]", L"File Name = \"tiles.png\"",
        L"[Strings]", L"Number Of Strings = 3",
        L"String 1 = 256,-1,18,52,1,2,3,4,0,9,0,0,0,0,YES",
        L"String 2 = 255,0,0,0,255,255,255,255,7,8,1,2,3,4,no",
        L"String 3 = 255,0,0,0,255,255,255,255,7,0",
    }));
    ASSERT_EQ(engine.SkinStringCount(), 3);
    const TQxSkinString& s1 = engine.SkinStrings[0];
    EXPECT_EQ(s1.Color, 0x00FF1234u);
    EXPECT_EQ(s1.SecondColor, 0x01020304u);
    EXPECT_TRUE(s1.Flag);
    // String 1 gets a brush for Color but none for SecondColor. String 2 gets one for SecondColor,
    // and String 3, with only ten values, does not.
    EXPECT_TRUE(s1.ColorBrush);
    EXPECT_FALSE(s1.SecondColorBrush);
    const TQxSkinString& s2 = engine.SkinStrings[1];
    EXPECT_EQ(std::vector<int32_t>({s2.Param1, s2.Param2, s2.Param3, s2.Param4, s2.Param5, s2.Param6}),
              std::vector<int32_t>({7, 8, 1, 2, 3, 4}));
    EXPECT_FALSE(s2.Flag);
    EXPECT_TRUE(s2.SecondColorBrush);
    EXPECT_FALSE(engine.SkinStrings[2].SecondColorBrush);
}

TEST_F(SkinEngineTest, ImageInASubfolderLoadsAndSavesByItsFileName) {
    qxtest::MakeFolders(folder / L"art");
    WriteSkinImage(folder / L"art\\tiles.png");
    engine.LoadSkin(WriteSkin({L"[Skin Image]", L"File Name = \"art\\tiles.png\"", L"[Areas]", L"Number Of Areas = 1",
                               L"Area 1 = 1,1,2,2"}));
    ASSERT_TRUE(engine.SkinImage);
    EXPECT_EQ(engine.SkinImageFileName, L"tiles.png");
    // Area 1 = 1,1,2,2 starts at (1, 1), so its pixel (1, 1) is skin pixel (2, 2), which shows the
    // picture in the subfolder was read.
    EXPECT_EQ(PremultipliedPixels(engine.Areas[0].Bitmap.Get()).At(1, 1), ImagePixel(2, 2));
    TQxIni saved;
    engine.SaveToIni(saved);
    EXPECT_EQ(saved.Section(L"Skin Image")->Key(L"File Name")->Values(0)->Text, L"\"tiles.png\"");
}

// Frames, highlight and arrows are all cut from the picture: without it the skin has not
// loaded, and the message names the picture the skin author has to look at.
TEST_F(SkinEngineTest, ImageThatCannotBeUsedFailsTheLoad) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file
        std::wstring fileName = L"tiles.png";
    };
    // A PNG header announcing 20000 x 20000 pixels: decoding it would take the dock seconds.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 29);
    // Every case expects the same nested message: the invalid-skin text naming the skin file, with
    // the unreadable-image text inside it naming the picture's full path. When no file is named,
    // that path ends at the folder's backslash.
    const Case cases[] = {
        {"missing", ""},
        {"garbage", "this is not a picture at all"},
        {"truncated png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)},
        {"announces a huge picture", huge},
        {"no file named", "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good skin is loaded again before each case, so every failure has a full engine to
        // empty.
        LoadTileSkin();
        std::wstring image = folder / L"tiles.png";
        DeleteFileW(image.c_str());
        // An empty byte string leaves the picture deleted.
        if (!c.bytes.empty()) qxtest::WriteBytes(image, c.bytes);
        std::wstring path = WriteSkin({L"[Skin Image]", L"File Name = \"" + c.fileName + L"\"", L"[Areas]",
                                       L"Number Of Areas = 1", L"Area 1 = 0,0,4,3", L"[Frames]", L"Number Of Frames = 1"});
        try {
            engine.LoadSkin(path);
            FAIL() << "no error";
        } catch (const EQxError& e) {
            EXPECT_EQ(e.Message(),
                      QxMessage(QX_TEXT_INVALID_SKIN,
                                {path, QxText(QX_TEXT_SKIN_IMAGE_UNREADABLE, {folder.Path() + L"\\" + c.fileName})}));
        }
        EXPECT_FALSE(engine.SkinImage);
        EXPECT_EQ(engine.SkinImageFileName, L"");
        // After a failed load the engine holds no image, file name, areas, frames or strings.
        EXPECT_EQ(engine.AreaCount() + engine.FrameCount() + engine.SkinStringCount(), 0);
    }
}

TEST_F(SkinEngineTest, HostileNumbersStayWithinBounds) {
    WriteSkinImage(folder / L"tiles.png");
    // Counts far above the limits are cut down to them, and a negative frame count reads as none.
    // Areas with a negative size or too many pixels are kept but get no bitmap. Area 3 is 2000 ×
    // 2000 against an 8 × 4 image and still gets one.
    engine.LoadSkin(WriteSkin({
        L"[Strings]", L"Number Of Strings = 2147483647",
        L"[Skin Image]", L"File Name = \"tiles.png\"",
        L"[Areas]", L"Number Of Areas = 99999999", L"Area 1 = 0,0,30000,30000", L"Area 2 = 0,0,-5,4",
        L"Area 3 = 0,0,2000,2000", L"Area 4 = 0,0,2,2",
        L"[Frames]", L"Number Of Frames = -3",
    }));
    EXPECT_EQ(engine.SkinStringCount(), TQxSkinLimits::MaxStrings);
    EXPECT_EQ(engine.AreaCount(), TQxSkinLimits::MaxAreas);
    EXPECT_FALSE(engine.Areas[0].Bitmap);  // past the pixel budget on its own
    EXPECT_FALSE(engine.Areas[1].Bitmap);  // negative width
    EXPECT_TRUE(engine.Areas[2].Bitmap);
    EXPECT_TRUE(engine.Areas[3].Bitmap);
    EXPECT_EQ(engine.FrameCount(), 0);

    engine.LoadSkin(WriteSkin({L"[Skin Image]", L"File Name = \"tiles.png\"", L"[Frames]", L"Number Of Frames = 2000000",
                               L"[Frame 1]", L"Number Of Elements = 2000000"}));
    EXPECT_EQ(engine.FrameCount(), TQxSkinLimits::MaxFrames);
    EXPECT_EQ(engine.ElementCount(0), TQxSkinLimits::MaxElementsPerFrame);
}

TEST_F(SkinEngineTest, SkinFileTooLargeToParseQuicklyIsRefused) {
    std::vector<std::wstring> lines{L"[Frames]"};
    // 12000 one-line keys make the file too large, so it is refused with the too-large message and
    // no frames are loaded.
    for (int i = 0; i < 12000; ++i) lines.push_back(L"Key " + std::to_wstring(i) + L" = 1");
    std::wstring path = WriteSkin(lines);
    try {
        engine.LoadSkin(path);
        FAIL() << "no error";
    } catch (const EQxError& e) {
        EXPECT_EQ(e.Message(), QxMessage(QX_TEXT_SKIN_TOO_LARGE, {path}));
    }
    EXPECT_EQ(engine.FrameCount(), 0);
}

// ---------------------------------------------------------------------------------------
// Writing skin files

namespace {

// Everything an engine holds, as text, for comparing two engines.
std::vector<std::wstring> Describe(const TQxSkinEngine& e) {
    std::vector<std::wstring> out{L"image " + e.SkinImageFileName};
    for (const TQxSkinString& s : e.SkinStrings) {
        std::wstring line = L"string";
        // Each value is widened to long long so the unsigned colours print as positive numbers and
        // the flag and brush print as 0 or 1.
        for (long long v : {static_cast<long long>(s.Color), static_cast<long long>(s.SecondColor),
                            static_cast<long long>(s.Param1), static_cast<long long>(s.Param2),
                            static_cast<long long>(s.Param3), static_cast<long long>(s.Param4),
                            static_cast<long long>(s.Param5), static_cast<long long>(s.Param6),
                            static_cast<long long>(s.Flag), static_cast<long long>(bool(s.SecondColorBrush))})
            line += L" " + std::to_wstring(v);
        out.push_back(line);
    }
    for (const TQxSkinArea& a : e.Areas)
        out.push_back(L"area " + std::to_wstring(a.X) + L" " + std::to_wstring(a.Y) + L" " + std::to_wstring(a.Width) +
                      L" " + std::to_wstring(a.Height) + L" " + std::to_wstring(bool(a.Bitmap)));
    for (const TQxSkinFrame& f : e.Frames) {
        out.push_back(L"frame " + std::to_wstring(f.MinWidth) + L" " + std::to_wstring(f.MinHeight) + L" " +
                      std::to_wstring(f.WidthStep) + L" " + std::to_wstring(f.HeightStep));
        for (const TQxSkinElement& el : f.Elements) {
            std::wstring line = L"  element";
            for (int v : {el.Area, int(el.LeftAnchor), el.LeftOffset, int(el.TopAnchor), el.TopOffset,
                          int(el.RightAnchor), el.RightOffset, int(el.BottomAnchor), el.BottomOffset, int(el.Mode)})
                line += L" " + std::to_wstring(v);
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace

TEST_F(SkinEngineTest, SavedSkinLoadsBackIntoTheSameEngine) {
    WriteSkinImage(folder / L"tiles.png");
    // The skin includes awkward values that must survive a round trip: a 128 that would be
    // negative as a signed byte, an area partly off the image, anchors and a mode of 9, and an
    // element with no area.
    engine.LoadSkin(WriteSkin({
        L"[Strings]", L"Number Of Strings = 2", L"String 1 = 255,1,2,3,128,4,5,6,1,2,3,4,5,6,YES",
        L"String 2 = 0,0,0,0,0,0,0,0,0,-7,0,0,0,0,NO",
        L"[Skin Image]", L"File Name = \"tiles.png\"",
        L"[Areas]", L"Number Of Areas = 3", L"Area 1 = 0,0,4,3", L"Area 2 = 2,1,3,2", L"Area 3 = -2,-1,30,2",
        L"[Frames]", L"Number Of Frames = 2",
        L"[Frame 1]", L"Frame Limits = 20,30,4,5", L"Number Of Elements = 2", L"Element 1 = 1,0,3,0,-4,2,0,2,9,1",
        L"Element 2 = 2,1,-2,1,-3,1,2,1,3,2",
        L"[Frame 2]", L"Frame Limits = 1,1,1,1", L"Number Of Elements = 1", L"Element 1 = -1,9,1,9,2,9,3,9,4,9",
    }));
    TQxIni saved;
    engine.SaveToIni(saved);
    TQxSkinEngine copy;
    // The copy needs the same skin folder to find tiles.png, because the saved ini holds only the
    // file name.
    copy.SkinFolder = engine.SkinFolder;
    copy.LoadFromIni(saved);
    // Describe lists every field, so anything lost or changed between saving and loading fails
    // here; the area pixels are compared below.
    EXPECT_EQ(Describe(copy), Describe(engine));
    ASSERT_TRUE(copy.SkinImage);
    for (int i = 0; i < engine.AreaCount(); ++i) {
        ArgbPixels a = PremultipliedPixels(engine.Areas[static_cast<size_t>(i)].Bitmap.Get());
        ArgbPixels b = PremultipliedPixels(copy.Areas[static_cast<size_t>(i)].Bitmap.Get());
        EXPECT_EQ(a.argb, b.argb) << "area " << i;
    }
    // The flag is written back as YES, and the second colour's first byte as 128.
    EXPECT_EQ(saved.Section(L"Strings")->Key(L"String 1")->Values(14)->Text, L"YES");
    EXPECT_EQ(saved.Section(L"Strings")->Key(L"String 1")->Values(4)->Text, L"128");
}

TEST_F(SkinEngineTest, ClearEmptiesAllButTheFolder) {
    LoadTileSkin();
    // A string is added by hand so that Clear has strings to remove as well as areas and frames.
    engine.AddSkinString(0xFF000000, 0, 1, 1, 0, 0, 0, 0, false);
    std::wstring skinFolder = engine.SkinFolder;
    engine.Clear();
    EXPECT_EQ(engine.AreaCount() + engine.FrameCount() + engine.SkinStringCount(), 0);
    EXPECT_FALSE(engine.SkinImage);
    EXPECT_EQ(engine.SkinImageFileName, L"");
    EXPECT_EQ(engine.SkinFolder, skinFolder);
}

// ---------------------------------------------------------------------------------------
// GDI+ sessions

TEST(GdiPlusSession, StartsOnceAndObjectsOutlivingShutdownAreForgotten) {
    QxGdiPlusEnsureStarted();
    // The session value identifies the current GDI+ start, and a second EnsureStarted must keep
    // it.
    uint32_t session = QxGdiPlusSession();
    QxGdiPlusEnsureStarted();
    EXPECT_EQ(QxGdiPlusSession(), session);
    EXPECT_NE(QxSansSerifFamily(), nullptr);
    // Within a session the sans-serif family is made once and handed out as the same pointer.
    EXPECT_EQ(QxSansSerifFamily(), QxSansSerifFamily());

    TQxGpBitmap survivor = QxCreateSurfaceBitmap(4, 4);
    ASSERT_TRUE(survivor);
    QxGdiPlusShutdown();
    EXPECT_FALSE(QxGdiPlusRunning());
    // A second shutdown while GDI+ is already stopped must do nothing.
    QxGdiPlusShutdown();
    survivor.Reset();  // must not reach the stopped GDI+

    // The first drawing object starts a new session by itself.
    TQxGpBitmap fresh = QxCreateSurfaceBitmap(4, 4);
    EXPECT_TRUE(fresh);
    EXPECT_TRUE(QxGdiPlusRunning());
    // The new session has a different value, and the font family is available again.
    EXPECT_NE(QxGdiPlusSession(), session);
    EXPECT_NE(QxSansSerifFamily(), nullptr);
}

// ---------------------------------------------------------------------------------------
// The sizes image files declare

TEST(ImageProbe, ReadsTheDeclaredSizeWithoutDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        TQxImageKind kind;
        int64_t width, height;
    };
    // Each byte string holds only its format's header with the declared size, far too little for a
    // decodable picture, so the expected sizes can only come from the headers.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x02\0\0\0\x30\x08\x06\0\0\0", 29);
    std::string gif("GIF89a\x40\x01\xF0\x00", 10);
    // The top-down BMP stores its height as a negative number, and the probe reports the
    // magnitude.
    std::string bmp = "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x10\0\0\0\xF0\xFF\xFF\xFF", 12);
    std::string oldBmp = "BM" + std::string(12, '\0') + std::string("\x0C\0\0\0\x20\0\x08\0", 8) + std::string(4, '\0');
    // A JPEG with an APP0 segment, then a baseline frame of 640 x 480.
    std::string jpeg("\xFF\xD8\xFF\xE0\0\x06JFIF\xFF\xFF\xC0\0\x11\x08\x01\xE0\x02\x80\x03", 20);
    std::string tiffLittle("II*\0\x08\0\0\0\x02\0\x00\x01\x03\0\x01\0\0\0\x20\x03\0\0\x01\x01\x04\0\x01\0\0\0\x58\x02\0\0", 34);
    std::string tiffBig("MM\0*\0\0\0\x08\0\x01\x01\x01\0\x03\0\0\0\x01\0\x07\0\0", 22);
    const Case cases[] = {
        {"png", png, TQxImageKind::Declared, 258, 48},
        {"gif", gif, TQxImageKind::Declared, 320, 240},
        {"bmp, top-down", bmp, TQxImageKind::Declared, 16, 16},
        {"bmp, OS/2 header", oldBmp, TQxImageKind::Declared, 32, 8},
        {"jpeg", jpeg, TQxImageKind::Declared, 640, 480},
        {"tiff, little-endian", tiffLittle, TQxImageKind::Declared, 800, 600},
        {"tiff without a width", tiffBig, TQxImageKind::Broken, 0, 0},
        {"jpeg without a frame", std::string("\xFF\xD8\xFF\xE0\0\x04\0\0", 8), TQxImageKind::Broken, 0, 0},
        {"png cut short", png.substr(0, 12), TQxImageKind::Broken, 0, 0},
        {"something else", "<svg></svg>", TQxImageKind::Unknown, 0, 0},
        {"empty", "", TQxImageKind::Unknown, 0, 0},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring path = folder / L"picture";
        qxtest::WriteBytes(path, c.bytes);
        TQxImageProbe probe = QxProbeImage(path);
        EXPECT_EQ(static_cast<int>(probe.Kind), static_cast<int>(c.kind));
        EXPECT_EQ(probe.Size.Width, c.width);
        EXPECT_EQ(probe.Size.Height, c.height);
    }
    // Content of no known kind, an empty file and a missing file all give Unknown with a size of 0
    // × 0.
    EXPECT_EQ(static_cast<int>(QxProbeImage(folder / L"missing").Kind), static_cast<int>(TQxImageKind::Unknown));
    qxtest::WriteBytes(folder / L"big.png", png);
    // The pixel limit is inclusive: exactly 258 × 48 passes, and one fewer fails.
    EXPECT_TRUE(QxImageWithinPixels(folder / L"big.png", 258 * 48));
    EXPECT_FALSE(QxImageWithinPixels(folder / L"big.png", 258 * 48 - 1));
}

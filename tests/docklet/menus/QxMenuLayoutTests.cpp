// Menu layout and painting on real GDI+: sizes and rows as numbers, hit codes, hot spots
// and submenu anchors as tables, and painted rows checked by their pixels, against a small
// synthetic skin whose frames are solid blocks of one colour each.
#include "QxGdiPlus.h"
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenuView.h"
#include "QxMenus.h"
#include "QxPictures.h"
#include "QxTempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;
using qxtest::ArgbPixels;
using qxtest::PremultipliedPixels;

namespace {

// One frame per colour, in this order; each frame stretches its 2 x 2 block over its target.
enum Frame { Background, NormalItem, NormalSub, HighItem, HighSub, Separator, UpNormal, DownNormal, UpHigh, DownHigh, FrameCount };
// Each frame gets its own opaque colour so that a pixel tells which frame painted it. Frame i's
// colour fills columns 2i and 2i+1 of the skin image, because the image picks colour x / 2.
const unsigned kColours[FrameCount] = {0xFF202020, 0xFF0000C0, 0xFF00C000, 0xFFC00000, 0xFFC0C000,
                                       0xFF00C0C0, 0xFF400040, 0xFF404000, 0xFF800080, 0xFF808000};
// The image colour matches none of the frame colours, so an image pixel cannot be mistaken for a
// frame.
const unsigned kImageColour = 0xFFFF8000;

// A frame's colour dimmed over the background, as a scroll row that cannot scroll shows: the
// frame faded by the dimming alpha, laid over the opaque background.
unsigned DimmedOverBackground(Frame frame) {
    // Each colour channel is blended source-over. The frame channel is scaled by alpha / 255 and
    // the background channel by (255 - alpha) / 255, each rounded down, so the result can be a
    // unit or two off GDI+'s own blend. For example, if the alpha were 128, UpNormal's 0x40
    // channel would give 64 * 128 / 255 = 32, and the background's 0x20 would add 32 * 127 / 255 =
    // 15, for 47.
    const unsigned alpha = TQxMenuEngine::kDimmedScrollRowAlpha;
    unsigned result = 0xFF000000;
    // Only the three colour channels are blended; the result stays opaque through the 0xFF000000
    // it starts from, because the background is opaque.
    for (int shift : {0, 8, 16}) {
        const unsigned src = (kColours[frame] >> shift & 0xFF) * alpha / 255;
        const unsigned dst = kColours[Background] >> shift & 0xFF;
        result |= (src + dst * (255 - alpha) / 255) << shift;
    }
    return result;
}

// Colours that differ by at most `tolerance` in each channel (GDI+ rounds blends its own way).
::testing::AssertionResult Near(unsigned actual, unsigned expected, int tolerance = 2) {
    // The alpha byte is compared too, so a pixel that is not opaque fails even when its colours
    // match.
    for (int shift : {0, 8, 16, 24})
        if (std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    return ::testing::AssertionSuccess();
}

// Every test starts with a fresh engine loaded with the solid skin, the metrics below and an empty
// root menu. Fill adds entries, Layout fills view, and Paint draws from menu and view together, so
// Layout must run before Paint or HitTest.
class MenuLayoutTest : public ::testing::Test {
protected:
    // GDI+ must be running before the skin image is loaded or any bitmap is made.
    void SetUp() override {
        QxGdiPlusEnsureStarted();
        LoadSolidSkin();
        // These are set after the skin loads, so they are the values the tests compute with,
        // whatever loading sets.
        engine.ItemHeight = 24;
        engine.MaxVisibleItems = 16;
        engine.ImageBorderLeft = 3;
        engine.ImageSize = 16;
        engine.TextBorderLeft = 4;
        engine.TextBorderRight = 6;
        // Every background has margins of left 5, top 6, right 7 and bottom 8, as the tests read
        // them. For example, three rows give a height of 6 + 3 * 24 + 8 = 86, and a row width of
        // Width - 12.
        for (auto& bg : engine.Backgrounds) bg = TQxMenuBackground{5, 6, 7, 8, Background, 0, 0, 0};
        // Each item role is given a different frame, so a painted row shows by its colour which
        // role it was drawn as.
        engine.FrameNormalItem = NormalItem;
        engine.FrameNormalSubItem = NormalSub;
        engine.FrameHighlightedItem = HighItem;
        engine.FrameHighlightedSubItem = HighSub;
        engine.FrameSeparator = Separator;
        engine.FrameNormalScrollUp = UpNormal;
        engine.FrameNormalScrollDown = DownNormal;
        engine.FrameHighlightedScrollUp = UpHigh;
        engine.FrameHighlightedScrollDown = DownHigh;
    }

    // The skin image holds the colours side by side; the skin's own menu text is invisible
    // (alpha 0), so painted rows show their frame colour alone.
    void LoadSolidSkin() {
        ArgbPixels image;
        // The image is 20 x 2 pixels, two columns per frame.
        image.width = 2 * FrameCount;
        image.height = 2;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < image.width; ++x) image.argb.push_back(kColours[x / 2]);
        // The PNG goes beside the ini, which names it without a folder.
        qxtest::WriteArgbPng(folder / L"solid.png", image);
        std::vector<std::wstring> lines = {L"[Skin Image]", L"File Name = \"solid.png\"", L"[Areas]",
                                           L"Number Of Areas = " + std::to_wstring(FrameCount)};
        // Areas are numbered from 1; area i + 1 is the 2 x 2 block starting at column 2i.
        for (int i = 0; i < FrameCount; ++i) lines.push_back(L"Area " + std::to_wstring(i + 1) + L" = " + std::to_wstring(2 * i) + L",0,2,2");
        lines.insert(lines.end(), {L"[Frames]", L"Number Of Frames = " + std::to_wstring(FrameCount), L"[Menu Metrics]",
                                   L"Item Height = 24", L"[Menu Text]", L"Font = \"Tahoma\",12,\"\"",
                                   L"Normal Text Color RGBA = 0,0,0,0", L"Highlighted Text Color RGBA = 0,0,0,0"});
        qxtest::WriteUtf16Lines(folder / L"solid.ini", lines);
        engine.LoadSkin(folder / L"solid.ini");
        ASSERT_EQ(engine.FrameCount(), FrameCount);
        for (int f = 0; f < FrameCount; ++f) {
            TQxSkinFrame& frame = engine.Frames[static_cast<size_t>(f)];
            // Minimum sizes are cleared so that frames never enlarge the menu; tests that need a
            // minimum set one themselves.
            frame.MinWidth = frame.MinHeight = 0;
            // The element is reached through the index AddElement returns, taken after the call.
            TQxSkinElement& e = frame.Elements[static_cast<size_t>(engine.AddElement(f))];
            e.Area = f;
            // Stretched from start anchors to end anchors, the 2 x 2 block covers the whole target
            // in one colour.
            e.Mode = QxModeStretch;
            e.LeftAnchor = e.TopAnchor = QxAnchorStart;
            e.RightAnchor = e.BottomAnchor = QxAnchorEnd;
        }
    }

    // Kinds by letter: s shortcut, - separator, m submenu, f folder.
    void Fill(const std::string& kinds) {
        // Entries are appended to whatever the menu holds. Any letter other than s, m or f,
        // including '-', becomes a separator. The entries join the menu only through the parent
        // pointer given to the constructor.
        for (char k : kinds) {
            // These entries are owned through the menu: tests remove them with delete or
            // ItemList().Clear(), never by hand.
            auto* item = new TQxMenuItem(&menu);
            item->Kind = k == 's' ? KindShortcut : k == 'm' ? KindSubmenu : k == 'f' ? KindFolder : KindSeparator;
            item->Name = L"Entry";
        }
    }

    // Layout only measures, so a 1 x 1 scratch surface is enough to give it a graphics. The whole
    // view is replaced, so a FirstVisible set earlier must be set again after each layout.
    void Layout(int background = QxBackgroundNormal) {
        TQxGpBitmap scratch = QxCreateSurfaceBitmap(1, 1);
        TQxGpGraphics graphics = QxGraphicsOf(scratch.Get());
        view = engine.LayoutMenu(graphics.Get(), background, menu);
    }

    // The surface is exactly the laid-out size, so pixel coordinates are menu coordinates.
    ArgbPixels Paint(int highlight) {
        TQxGpBitmap surface = QxCreateSurfaceBitmap(view.Width, view.Height);
        {
            // The graphics is destroyed at the end of the block, before the pixels are read.
            TQxGpGraphics graphics = QxGraphicsOf(surface.Get());
            engine.PaintMenu(graphics.Get(), QxBackgroundNormal, menu, view, highlight, 0, 0);
        }
        return PremultipliedPixels(surface.Get());
    }

    // The colour in the middle of a row's right part, where no caption or image reaches.
    unsigned RowColour(const ArgbPixels& pixels, int row) const {
        // The row index counts drawn rows, not entries: with scroll rows, row 0 is the scroll-up
        // row. The point is 2 pixels inside the right margin of 7 and halfway down the 24-pixel
        // row below the top margin of 6. For example, drawn row 1 gives y = 6 + 24 + 12 = 42.
        return pixels.At(view.Width - 7 - 2, 6 + row * engine.ItemHeight + engine.ItemHeight / 2);
    }

    qxtest::TempFolder folder;
    TQxMenuEngine engine;
    TQxMenu menu{nullptr};
    TQxMenuView view;
};

}  // namespace

TEST_F(MenuLayoutTest, ShortMenuRowsFollowTheMargins) {
    Fill("sss");
    Layout();
    // 6 above + 3 rows * 24 + 8 below = 86.
    EXPECT_EQ(view.Height, 86);
    EXPECT_FALSE(view.HasScrollRows);
    EXPECT_EQ(view.VisibleCount, 3);
    for (int i = 0; i < 3; ++i) {
        const TQxBounds& b = view.Rows[i];
        EXPECT_EQ(b.Y, 6 + 24 * i);
        EXPECT_EQ(b.X, 5);
        // The rows span the width less the left margin of 5 and the right margin of 7.
        EXPECT_EQ(b.Width, view.Width - 12);
        EXPECT_EQ(b.Height, 24);
    }
}

// 20 entries exceed MaxVisibleItems 16, so 16 entries are shown between a scroll-up and a
// scroll-down row: 18 rows, the scroll-up row at 6 and the scroll-down row at 6 + 17 * 24 = 414.
TEST_F(MenuLayoutTest, LongMenuGetsScrollRows) {
    Fill(std::string(20, 's'));
    Layout();
    EXPECT_TRUE(view.HasScrollRows);
    EXPECT_EQ(view.VisibleCount, 16);
    EXPECT_EQ(view.Height, 6 + 8 + 18 * 24);
    EXPECT_EQ(view.ScrollUpBounds.Y, 6);
    EXPECT_EQ(view.ScrollDownBounds.Y, 6 + 17 * 24);
    // Rows is indexed by entry and continues past the shown ones, so entry 19 sits at 6 + 19 * 24
    // = 462, below the menu's height.
    EXPECT_EQ(view.Rows[19].Y, 6 + 19 * 24) << "entries out of view get their rows too";
}

TEST_F(MenuLayoutTest, WidthCountsCaptionsButNotSeparators) {
    Fill("---");
    Layout();
    // With no caption measured, the width is image border 3 + image 16 + text borders 4 and 6 +
    // margins 5 and 7 = 41.
    const int32_t bare = 3 + 16 + 4 + 6 + 5 + 7;
    EXPECT_EQ(view.Width, bare);

    menu.Items(1)->Name = L"A much longer caption than the others";
    // The comma expression runs Layout first and then reads the new width.
    EXPECT_EQ((Layout(), view.Width), bare) << "a separator's name is not measured";
    menu.Items(1)->Kind = KindShortcut;
    Layout();
    // The caption as the skin's font measures it, its bounding box rounded up to whole pixels.
    TQxGpBitmap scratch = QxCreateSurfaceBitmap(1, 1);
    TQxGpGraphics graphics = QxGraphicsOf(scratch.Get());
    // This is the same face and size as the skin's Menu Text font, so this measurement should
    // match the engine's.
    TQxGpFont font = QxCreateFontWithFallback(L"Tahoma", 12, 0);
    const std::wstring caption = menu.Items(1)->Name;
    // A layout rectangle of zero size leaves the measured string unbounded.
    RectF layout(0, 0, 0, 0), box(0, 0, 0, 0);
    ASSERT_EQ(GdipMeasureString(graphics.Get(), caption.c_str(), static_cast<INT>(caption.size()), font.Get(), &layout,
                                nullptr, &box, nullptr, nullptr),
              Ok);
    // A wide caption makes sure the width really grew by a measured amount and not by a few
    // pixels.
    ASSERT_GT(box.Width, 150);
    EXPECT_EQ(view.Width, bare + static_cast<int32_t>(std::ceil(box.Width)));
}

TEST_F(MenuLayoutTest, NumbersPastAnyScreenGiveAMenuNoLargerThanItsLimit) {
    struct Case {
        const char* what;
        // A pointer to member lets one table drive several different engine fields.
        int32_t TQxMenuEngine::*field;
        int32_t value;
        int entries;
        int32_t width;   // 0: as without the number
        int32_t height;  // 0: as without the number
    };
    // Each case expects a clamped dimension to equal this limit exactly.
    const int32_t limit = TQxMenuLimits::MaxMenuSize;
    const Case cases[] = {
        {"borders that would overflow the width", &TQxMenuEngine::TextBorderLeft, 2000000000, 3, limit, 0},
        {"an image size that would overflow the width", &TQxMenuEngine::ImageSize, INT32_MAX, 3, limit, 0},
        {"rows that would overflow the height", &TQxMenuEngine::ItemHeight, 1000000000, 3, 0, limit},
        {"scroll rows that would overflow the height", &TQxMenuEngine::ItemHeight, INT32_MAX, 40, 0, limit},
    };
    Fill("sss");
    Layout();
    // The sane width and height are those of three entries under the fixture's settings, before
    // any field is pushed out of range.
    const int32_t saneWidth = view.Width;
    const int32_t saneHeight = view.Height;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQxMenuEngine& e = engine;
        // The field is restored after the case, so each case starts from the fixture's settings.
        const int32_t before = e.*c.field;
        e.*c.field = c.value;
        e.MaxVisibleItems = 16;
        // The menu is emptied so that it holds exactly the case's number of entries.
        menu.ItemList().Clear();
        Fill(std::string(static_cast<size_t>(c.entries), 's'));
        Layout();
        EXPECT_EQ(view.Width, c.width ? c.width : saneWidth);
        EXPECT_EQ(view.Height, c.height ? c.height : saneHeight);
        // The last row's offset must be computed without signed wrap-around, even when the height
        // is clamped.
        EXPECT_GE(view.Rows[menu.ItemCount() - 1].Y, 0) << "rows do not wrap";
        e.*c.field = before;
    }
    // The loop leaves the fields restored but the menu holding the last case's 40 entries. The
    // Background frame's minimum alone then pushes both sizes past the limit.
    engine.Frames[Background].MinWidth = INT32_MAX;
    engine.Frames[Background].MinHeight = INT32_MAX;
    Layout();
    EXPECT_EQ(view.Width, limit) << "a frame's minimum is held to the limit too";
    EXPECT_EQ(view.Height, limit);
}

TEST_F(MenuLayoutTest, BackgroundFrameRoundsTheSizeUp) {
    // The content needs 41 + caption width, and 6 + 24 + 8 = 38 in height; the frame raises the
    // width to 120 and rounds the height up to 40.
    engine.Frames[Background].MinWidth = 120;
    engine.Frames[Background].HeightStep = 10;
    Fill("s");
    Layout();
    EXPECT_EQ(view.Width, 120);
    EXPECT_EQ(view.Height, 40) << "38 rounded up to whole steps of 10";
    // 120 - 5 - 7 = 108: the extra width goes to the rows, not the margins.
    EXPECT_EQ(view.Rows[0].Width, 120 - 12) << "extra width widens the rows";
}

struct HitCase {
    const char* name;
    int firstVisible;
    int row;      // row of the layout; -1 for a point left of the rows
    // The rows' right end is 5 + (Width - 12) = Width - 7, so a distance of 0 puts x on the first
    // column past the rows.
    int xFromRight;  // distance of the point from the rows' right end (0 = just past it)
    int expected;
};

// Deriving from MenuLayoutTest gives every case the same skin and metrics through its SetUp.
class MenuHitTest : public MenuLayoutTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MenuHitTest, GivesItsCode) {
    // 20 entries bring scroll rows. Drawn row 0 is scroll-up, rows 1 to 16 show entries
    // FirstVisible onward, and row 17 is scroll-down; unscrolled, entry 1, the separator, is in
    // drawn row 2.
    Fill("s-" + std::string(18, 's'));  // 20 entries, the second a separator
    Layout();
    view.FirstVisible = GetParam().firstVisible;
    // A negative row puts x at 2, inside the left margin of 5.
    int32_t x = GetParam().row < 0 ? 2 : view.Width - 7 - GetParam().xFromRight;
    // The point is in the middle of the drawn row; a negative row is taken as row 0 for y.
    int32_t y = 6 + std::max(GetParam().row, 0) * 24 + 12;
    EXPECT_EQ(engine.HitTest(x, y, menu, view), GetParam().expected);
}

// With FirstVisible 4, drawn row 1 shows entry 4. An unscrolled drawn row 2 is the separator,
// which yields QxHitNothing, as does x exactly at the rows' right end.
INSTANTIATE_TEST_SUITE_P(
    Points, MenuHitTest,
    ::testing::Values(HitCase{"scroll_up_row", 0, 0, 1, QxHitScrollUp}, HitCase{"first_row_below_it", 0, 1, 1, 0},
                      HitCase{"scrolled_by_four", 4, 1, 1, 4}, HitCase{"separator", 0, 2, 1, QxHitNothing},
                      HitCase{"scroll_down_row", 0, 17, 1, QxHitScrollDown}, HitCase{"right_edge_is_outside", 0, 1, 0, QxHitNothing},
                      HitCase{"margin", 0, -1, 0, QxHitNothing}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(MenuLayoutTest, ShortMenuNeverHitsOldScrollRows) {
    Fill(std::string(20, 's'));
    Layout();
    while (menu.ItemCount() > 3) delete menu.Items(3);
    Layout();
    EXPECT_EQ(engine.HitTest(10, 6 + 12, menu, view), 0);
    // 6 + 17 * 24 + 12 is where the scroll-down row was before the menu shrank. The new layout has
    // no scroll rows, and the point lies below its 86-pixel height.
    EXPECT_EQ(engine.HitTest(10, 6 + 17 * 24 + 12, menu, view), QxHitNothing);
}

// The margins above the scroll-up row and below the scroll-down row lie over entries that are
// scrolled out of sight: pointing there hits nothing, wherever the menu is scrolled.
TEST_F(MenuLayoutTest, WhileScrollingOnlyTheShownRowsAreHit) {
    Fill(std::string(40, 's'));
    Layout();
    ASSERT_TRUE(view.HasScrollRows);
    const int32_t x = 10;
    // This point is one pixel into the top margin, above the scroll-up row.
    const int32_t topMargin = view.ScrollUpBounds.Y - 1;
    const int32_t bottomMargin = view.ScrollDownBounds.Y + view.ScrollDownBounds.Height + 1;
    // The bottom margin is 8 pixels, so one pixel below the scroll-down row is still inside the
    // menu.
    ASSERT_LT(bottomMargin, view.Height);
    // 40 - VisibleCount is the last entry that can be shown first, which puts the bottom end of
    // the list in view.
    for (int first : {0, 5, 40 - view.VisibleCount}) {
        SCOPED_TRACE(first);
        view.FirstVisible = first;
        EXPECT_EQ(engine.HitTest(x, topMargin, menu, view), QxHitNothing);
        EXPECT_EQ(engine.HitTest(x, bottomMargin, menu, view), QxHitNothing);
        // Just below the scroll-up row lies the first shown entry, whatever FirstVisible is; just
        // above the scroll-down row lies the last shown one.
        EXPECT_EQ(engine.HitTest(x, view.ScrollUpBounds.Y + view.ScrollUpBounds.Height + 1, menu, view), first);
        EXPECT_EQ(engine.HitTest(x, view.ScrollDownBounds.Y - 1, menu, view), first + view.VisibleCount - 1);
    }
}

struct HotSpotCase {
    int corner;
    int32_t x;
    int32_t y;
};

class MenuHotSpotTest : public MenuLayoutTest, public ::testing::WithParamInterface<HotSpotCase> {};

TEST_P(MenuHotSpotTest, MeasuredFromItsCorner) {
    view.Width = 200;
    view.Height = 100;
    // The table covers the corner codes. 0 and 4 measure from the left and top, giving (10, 5). 1
    // and 6 measure from the bottom: 100 - 5 = 95. 2 and 5 measure from the right: 200 - 10 = 190.
    // 3 and 7 measure from both, giving (190, 95). 8 writes nothing.
    engine.Backgrounds[QxBackgroundRightBottom].Corner = static_cast<uint8_t>(GetParam().corner);
    engine.Backgrounds[QxBackgroundRightBottom].HotSpotX = 10;
    engine.Backgrounds[QxBackgroundRightBottom].HotSpotY = 5;
    // The -1 starting values show whether MenuHotSpot wrote the point at all, as the corner-8 case
    // expects.
    int32_t x = -1, y = -1;
    // With 0x80 set, the index still selects the right-bottom background.
    engine.MenuHotSpot(QxBackgroundRightBottom | 0x80, view, x, y);  // the high bit is not part of the index
    EXPECT_EQ(x, GetParam().x);
    EXPECT_EQ(y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Corners, MenuHotSpotTest,
                         ::testing::Values(HotSpotCase{0, 10, 5}, HotSpotCase{4, 10, 5}, HotSpotCase{1, 10, 95},
                                           HotSpotCase{6, 10, 95}, HotSpotCase{2, 190, 5}, HotSpotCase{5, 190, 5},
                                           HotSpotCase{3, 190, 95}, HotSpotCase{7, 190, 95}, HotSpotCase{8, -1, -1}));

TEST_F(MenuLayoutTest, HotSpotOfNoBackgroundLeavesThePointAlone) {
    int32_t x = 7, y = 9;
    // Both QxBackgroundCount and 0x7F lie past the last background, with or without the high bit
    // cleared, so neither may touch the point.
    engine.MenuHotSpot(QxBackgroundCount, view, x, y);
    engine.MenuHotSpot(0x7F, view, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
}

TEST_F(MenuLayoutTest, SubmenuOpensAtTheMiddleOfTheRightEdgeAsDrawn) {
    Fill(std::string(20, 'm'));
    Layout();
    // With the row forced to (10, 30, 200, 24), the anchor is its right end 10 + 200 = 210 at half
    // height 30 + 12 = 42. Clearing HasScrollRows makes entry 1 be drawn in its own layout row.
    view.Rows[1] = TQxBounds{10, 30, 200, 24};
    view.HasScrollRows = false;
    POINT anchor = engine.SubmenuAnchor(view, 1);
    EXPECT_EQ(anchor.x, 210);
    EXPECT_EQ(anchor.y, 42);

    // A fresh layout brings back the real rows and scroll rows.
    Layout();
    view.FirstVisible = 4;
    anchor = engine.SubmenuAnchor(view, 5);  // drawn in row 2
    // Entry 5 is drawn in row 2 when entry 4 comes first, so y = 6 + 2 * 24 + 12 = 66, not
    // Rows[5]'s 6 + 5 * 24 + 12.
    EXPECT_EQ(anchor.y, 6 + 2 * 24 + 12);
}

TEST_F(MenuLayoutTest, RowsArePaintedWithTheirKindsFrames) {
    // 20 entries, so drawn rows are shifted by the scroll-up row. Entry 2 is the submenu, which
    // Paint(2) highlights, and entry 3 is a folder.
    Fill("s-mfs" + std::string(15, 's'));
    Layout();
    ArgbPixels pixels = Paint(2);
    // (1, 1) lies in the margin, so it shows the background frame alone.
    EXPECT_EQ(pixels.At(1, 1), kColours[Background]);
    EXPECT_TRUE(Near(RowColour(pixels, 0), DimmedOverBackground(UpNormal)));  // at the top: nothing above
    EXPECT_EQ(RowColour(pixels, 1), kColours[NormalItem]);
    EXPECT_EQ(RowColour(pixels, 2), kColours[Separator]);
    EXPECT_EQ(RowColour(pixels, 3), kColours[HighSub]);
    // The folder entry is painted with the normal submenu frame.
    EXPECT_EQ(RowColour(pixels, 4), kColours[NormalSub]);
    EXPECT_EQ(RowColour(pixels, 5), kColours[NormalItem]);
    EXPECT_EQ(RowColour(pixels, 17), kColours[DownNormal]);

    // Moving the highlight to entry 0 returns the submenu entry to its normal frame.
    pixels = Paint(0);
    EXPECT_EQ(RowColour(pixels, 1), kColours[HighItem]);
    EXPECT_EQ(RowColour(pixels, 3), kColours[NormalSub]);
}

TEST_F(MenuLayoutTest, HighlightedScrollRowsAndScrolledEntries) {
    Fill("m" + std::string(19, 's'));
    Layout();
    // The highlight code for the scroll-down row highlights that row and no entry.
    ArgbPixels top = Paint(QxHitScrollDown);
    EXPECT_EQ(RowColour(top, 1), kColours[NormalSub]);
    EXPECT_EQ(RowColour(top, 17), kColours[DownHigh]);

    view.FirstVisible = 1;  // the submenu entry scrolls out of view; its row shows entry 1
    ArgbPixels up = Paint(QxHitScrollUp);
    // Scrolled by one, the up row can move the rows again, so it is painted live and highlighted
    // rather than dimmed.
    EXPECT_EQ(RowColour(up, 0), kColours[UpHigh]);
    EXPECT_EQ(RowColour(up, 1), kColours[NormalItem]);
    EXPECT_EQ(RowColour(up, 17), kColours[DownNormal]);
    ArgbPixels down = Paint(QxHitScrollDown);
    EXPECT_EQ(RowColour(down, 0), kColours[UpNormal]);
    EXPECT_EQ(RowColour(down, 17), kColours[DownHigh]);
}

// A scroll row that cannot move the rows further shows its normal frame dimmed, highlighted or
// not; the other one stays as it is.
TEST_F(MenuLayoutTest, AScrollRowAtItsEndIsDimmed) {
    // 20 entries with 16 shown allow FirstVisible from 0 to 4, so 0 is the top end and 4 the
    // bottom end.
    Fill(std::string(20, 's'));
    Layout();
    struct Case {
        const char* what;
        int firstVisible;
        int highlight;
        bool upDimmed, downDimmed;
    };
    const Case cases[] = {
        {"at the top", 0, QxHitNothing, true, false},
        {"at the top, the up row highlighted", 0, QxHitScrollUp, true, false},
        {"in the middle", 2, QxHitNothing, false, false},
        {"at the end, the down row highlighted", 4, QxHitScrollDown, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.FirstVisible = c.firstVisible;
        ArgbPixels pixels = Paint(c.highlight);
        // These are the colours a scroll row that can still move shows: its highlighted frame when
        // it carries the highlight, else its normal frame.
        const unsigned upLive = kColours[c.highlight == QxHitScrollUp ? UpHigh : UpNormal];
        const unsigned downLive = kColours[c.highlight == QxHitScrollDown ? DownHigh : DownNormal];
        // Dimmed colours get the default tolerance for GDI+ blending; live ones must match
        // exactly.
        EXPECT_TRUE(c.upDimmed ? Near(RowColour(pixels, 0), DimmedOverBackground(UpNormal))
                               : Near(RowColour(pixels, 0), upLive, 0));
        EXPECT_TRUE(c.downDimmed ? Near(RowColour(pixels, 17), DimmedOverBackground(DownNormal))
                                 : Near(RowColour(pixels, 17), downLive, 0));
        // Dimming scroll rows must not change the first entry's row.
        EXPECT_EQ(RowColour(pixels, 1), kColours[NormalItem]);
    }
}

TEST_F(MenuLayoutTest, EntryImageSitsHalfAPixelBelowTheCentreLine) {
    // An odd row height puts the 16-pixel image at (25 - 16) / 2 = 4.5 below the row's top.
    engine.ItemHeight = 25;
    TQxGpBitmap picture = QxCreateSurfaceBitmap(16, 16);
    {
        TQxGpGraphics graphics = QxGraphicsOf(picture.Get());
        GdipGraphicsClear(graphics.Get(), kImageColour);
    }
    // The image has to live until the painting below, because the entry only points at it.
    TQxMenuImage image(nullptr, ImageSourceFile, std::move(picture));
    Fill("s");
    menu.Items(0)->Image = &image;
    Layout();
    ArgbPixels pixels = Paint(QxHitNothing);

    // The image starts 4.5 pixels below the row's top. With the graphics' default modes a
    // half pixel goes to the next pixel centre, so the 16 rows of the picture land on rows 5 to
    // 20; an offset cut to whole pixels (4) would leave row 20 to the frame.
    const int x = 5 + 3 + 8;  // the image's middle column
    const int top = 6;
    EXPECT_EQ(pixels.At(x, top + 4), kColours[NormalItem]);
    for (int y = top + 5; y <= top + 20; ++y) EXPECT_EQ(pixels.At(x, y), kImageColour) << "row " << y - top;
    EXPECT_EQ(pixels.At(x, top + 21), kColours[NormalItem]);
    // x 7 lies between the row's left edge at 5 and the image at 8.
    EXPECT_EQ(pixels.At(5 + 2, top + 12), kColours[NormalItem]) << "left of the image";
}

TEST_F(MenuLayoutTest, ShadowedAndPlainCaptionsShowInTheirColours) {
    engine.NormalTextColor = 0xFFFFFFFF;
    engine.HighlightedTextColor = 0xFFFFFF00;
    engine.NormalTextShadowColor = 0xFF000000;
    engine.FontSize = 20;
    // Colours, font size and shadow settings are applied by calling CreateDrawingObjects after
    // changing them.
    engine.CreateDrawingObjects();
    Fill("ss");
    // Solid block glyphs give many pixels in exactly the text colour rather than only blended
    // edges.
    menu.Items(0)->Name = menu.Items(1)->Name = L"\x2588\x2588\x2588\x2588";  // full blocks: solid glyphs
    Layout();
    // count counts exact matches over one drawn row. With two entries there are no scroll rows, so
    // drawn row n is entry n.
    auto count = [&](const ArgbPixels& p, int row, unsigned colour) {
        int n = 0;
        for (int y = 6 + row * 24; y < 6 + (row + 1) * 24; ++y)
            for (int x = 0; x < view.Width; ++x) n += p.At(x, y) == colour;
        return n;
    };
    // Paint(1) highlights the second entry, so its caption takes the highlighted colour.
    ArgbPixels plain = Paint(1);
    EXPECT_GT(count(plain, 0, 0xFFFFFFFF), 20) << "normal caption";
    EXPECT_GT(count(plain, 1, 0xFFFFFF00), 20) << "highlighted caption";
    // A shadow colour alone draws nothing while the shadow width is 0.
    EXPECT_EQ(count(plain, 0, 0xFF000000), 0) << "no shadow without a shadow width";

    engine.TextShadowWidth = 2;
    engine.TextShadowOffsetX = 2;
    engine.TextShadowOffsetY = 2;
    engine.CreateDrawingObjects();
    ArgbPixels shadowed = Paint(QxHitNothing);
    EXPECT_GT(count(shadowed, 0, 0xFFFFFFFF), 20) << "glyphs filled";
    // No frame or background colour is pure black, so black pixels can only come from the shadow.
    EXPECT_GT(count(shadowed, 0, 0xFF000000), 10) << "outline shadow";
}

TEST_F(MenuLayoutTest, CaptionWidthsFollowRenamesAndFontChanges) {
    // Widths are kept between layouts; a new name or another font is measured anew.
    Fill("s");
    menu.Items(0)->Name = L"i";
    Layout();
    int32_t narrow = view.Width;
    menu.Items(0)->Name = L"WWWWWWWWWW";
    Layout();
    int32_t wide = view.Width;
    EXPECT_GT(wide, narrow);
    // No CreateDrawingObjects call follows, so the wider menu shows that layout itself takes up
    // the new font size.
    engine.FontSize = 24;
    Layout();
    EXPECT_GT(view.Width, wide);
    engine.FontSize = 12;
    menu.Items(0)->Name = L"i";
    Layout();
    // Back on the first name and font, the width must equal the first one exactly, not a width
    // kept from a later measurement.
    EXPECT_EQ(view.Width, narrow);
}

// Afterwards the world transform is the identity, also when the caption's path cannot be made.
TEST_F(MenuLayoutTest, ShadowedCaptionsLeaveTheIdentityTransform) {
    engine.TextShadowWidth = 2;
    engine.TextShadowOffsetX = 3;
    engine.TextShadowOffsetY = 4;
    engine.CreateDrawingObjects();
    TQxGpBitmap surface = QxCreateSurfaceBitmap(64, 32);
    TQxGpGraphics graphics = QxGraphicsOf(surface.Get());
    // Reads the graphics' current world transform as its six matrix elements.
    auto transform = [&] {
        GpMatrix* matrix = nullptr;
        GdipCreateMatrix(&matrix);
        GdipGetWorldTransform(graphics.Get(), matrix);
        REAL elements[6] = {};
        GdipGetMatrixElements(matrix, elements);
        GdipDeleteMatrix(matrix);
        return std::vector<REAL>(elements, elements + 6);
    };
    const std::vector<REAL> identity = {1, 0, 0, 1, 0, 0};
    const RectF rect(0, 0, 64, 32);
    // The order matters: the family reset for the failing pass lasts to the end of the test, so
    // the full-shadow pass must run first.
    for (bool pathFails : {false, true}) {
        SCOPED_TRACE(pathFails ? "no family to make the path from" : "the whole shadow");
        if (pathFails) engine.FontFamily.Reset();
        // A translation is added before each draw, yet identity is expected after it: the caption
        // drawing ends on the identity transform, not on the transform it found.
        GdipTranslateWorldTransform(graphics.Get(), 7, 9, MatrixOrderPrepend);
        // 7 is the length of L"Caption".
        engine.DrawItemText(graphics.Get(), L"Caption", 7, false, rect);
        EXPECT_EQ(transform(), identity);
    }
}

// ---- Laid out for 144 DPI ----

class MenuLayoutAt144Dpi : public MenuLayoutTest {
protected:
    // Unlike Layout, this passes the visible-row limit, the size limit and the DPI explicitly.
    void LayoutAt(int32_t dpi, int32_t maxVisible = 16) {
        TQxGpBitmap scratch = QxCreateSurfaceBitmap(1, 1);
        TQxGpGraphics graphics = QxGraphicsOf(scratch.Get());
        view = engine.LayoutMenu(graphics.Get(), QxBackgroundNormal, menu, maxVisible, TQxMenuLimits::MaxMenuSize, dpi);
    }
    // The middle of a drawn row's right part at 144 DPI (margins 8, 9, 11, 12; rows 36).
    unsigned RowColourAt144(const ArgbPixels& pixels, int row) const {
        // At 1.5 times, margins 5, 6, 7, 8 become 7.5, 9, 10.5, 12, drawn as 8, 9, 11, 12, and
        // rows become 36 high. x stays 3 pixels inside the right margin; y is mid-row.
        return pixels.At(view.Width - 11 - 3, 9 + row * 36 + 18);
    }
};

TEST_F(MenuLayoutAt144Dpi, RowsMarginsAndMinimumSizesAreOneAndAHalfTimesTheSkins) {
    engine.Frames[Background].MinWidth = 300;
    engine.Frames[Background].MinHeight = 120;
    // The new minimums are followed by CreateDrawingObjects before layout, as with the other skin
    // settings here.
    engine.CreateDrawingObjects();
    Fill("s-s");
    LayoutAt(96);
    EXPECT_EQ(view.Width, 300);
    EXPECT_EQ(view.Height, 120);
    LayoutAt(144);
    EXPECT_EQ(view.Dpi, 144);
    // 300 * 1.5 = 450 and 120 * 1.5 = 180.
    EXPECT_EQ(view.Width, 450);
    EXPECT_EQ(view.Height, 180);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TQxBounds& b = view.Rows[static_cast<size_t>(i)];
        EXPECT_EQ(b.X, 8);
        EXPECT_EQ(b.Y, 9 + 36 * i);
        // 450 - 8 - 11 = 431.
        EXPECT_EQ(b.Width, 450 - 8 - 11);
        EXPECT_EQ(b.Height, 36);
    }

    // Without a minimum, the margins alone: 9 above, 12 below.
    engine.Frames[Background].MinWidth = engine.Frames[Background].MinHeight = 0;
    engine.CreateDrawingObjects();
    LayoutAt(144);
    // 9 + 3 * 36 + 12 = 129, which is below the old minimum's scaled 180.
    EXPECT_EQ(view.Height, 9 + 3 * 36 + 12);
}

// A point in the middle of a drawn row hits that row, scrolled or not, and the rows show
// their frames where they are drawn.
TEST_F(MenuLayoutAt144Dpi, TheMiddleOfEachDrawnRowHitsThatRow) {
    Fill(std::string(20, 's'));
    // Ten entries shown, so the scroll-down row is drawn row 11 at 9 + 11 * 36 = 405, and
    // FirstVisible runs from 0 to 10.
    LayoutAt(144, 10);
    ASSERT_TRUE(view.HasScrollRows);
    EXPECT_EQ(view.ScrollUpBounds.Y, 9);
    EXPECT_EQ(view.ScrollUpBounds.Height, 36);
    EXPECT_EQ(view.ScrollDownBounds.Y, 9 + 11 * 36);
    for (int first : {0, 3, 10}) {
        SCOPED_TRACE(first);
        view.FirstVisible = first;
        const int x = view.Width / 2;
        EXPECT_EQ(engine.HitTest(x, 9 + 18, menu, view), QxHitScrollUp);
        EXPECT_EQ(engine.HitTest(x, 9 + 11 * 36 + 18, menu, view), QxHitScrollDown);
        // Entry first + 4 is drawn in row 5, because drawn row r shows entry first + r - 1.
        ArgbPixels pixels = Paint(first + 4);
        for (int row = 1; row <= 10; ++row) {
            EXPECT_EQ(engine.HitTest(x, 9 + row * 36 + 18, menu, view), first + row - 1) << "row " << row;
            // The first and last pixel of each 36-pixel row must hit that row, so the scaled rows
            // adjoin with no gap or overlap.
            EXPECT_EQ(engine.HitTest(x, 9 + row * 36, menu, view), first + row - 1) << "top of row " << row;
            EXPECT_EQ(engine.HitTest(x, 9 + row * 36 + 35, menu, view), first + row - 1) << "bottom of row " << row;
        }
        EXPECT_EQ(RowColourAt144(pixels, 5), kColours[HighItem]);
        EXPECT_EQ(RowColourAt144(pixels, 4), kColours[NormalItem]);
        EXPECT_EQ(RowColourAt144(pixels, 6), kColours[NormalItem]);
    }
}

TEST_F(MenuLayoutAt144Dpi, EntryPicturesAre24PixelsSquare) {
    TQxGpBitmap picture = QxCreateSurfaceBitmap(16, 16);
    {
        TQxGpGraphics graphics = QxGraphicsOf(picture.Get());
        GdipGraphicsClear(graphics.Get(), kImageColour);
    }
    TQxMenuImage image(nullptr, ImageSourceFile, std::move(picture));
    Fill("s");
    menu.Items(0)->Image = &image;
    LayoutAt(144);
    ArgbPixels pixels = Paint(QxHitNothing);
    // The row starts at (8, 9), 36 high; the picture 5 pixels in and (36 - 24) / 2 down.
    const int left = 8 + 5, top = 9 + 6;
    // One full row and one full column through the middle must be image colour across all 24
    // pixels.
    for (int d = 0; d < 24; ++d) {
        EXPECT_EQ(pixels.At(left + d, top + 12), kImageColour) << "column " << d;
        EXPECT_EQ(pixels.At(left + 12, top + d), kImageColour) << "row " << d;
    }
    // One pixel past each edge must not be image colour, so the picture is no larger than 24.
    EXPECT_NE(pixels.At(left - 1, top + 12), kImageColour);
    EXPECT_NE(pixels.At(left + 24, top + 12), kImageColour);
    EXPECT_NE(pixels.At(left + 12, top - 1), kImageColour);
    EXPECT_NE(pixels.At(left + 12, top + 24), kImageColour);
}

// The caption is measured and drawn with the font at 144 DPI: half as wide again, and within
// its row.
TEST_F(MenuLayoutAt144Dpi, ACaptionIsDrawnLargerAndFitsItsRow) {
    engine.NormalTextColor = 0xFFFFFFFF;
    engine.FontSize = 20;
    engine.CreateDrawingObjects();
    Fill("s");
    menu.Items(0)->Name = L"\x2588\x2588\x2588\x2588";  // full blocks: solid glyphs
    struct Box {
        // The bounds are half open: right and bottom are one past the last white pixel, and right
        // stays -1 if none is found.
        int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    };
    // Only exact white counts; no frame or background colour is white.
    auto whiteBox = [&](const ArgbPixels& p) {
        Box box;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.At(x, y) == 0xFFFFFFFF) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    };
    LayoutAt(96);
    const Box at96 = whiteBox(Paint(QxHitNothing));
    const int32_t width96 = view.Width;
    LayoutAt(144);
    const Box at144 = whiteBox(Paint(QxHitNothing));
    // Both paintings must show some caption, or the ratio below would be meaningless.
    ASSERT_GT(at96.right, 0);
    ASSERT_GT(at144.right, 0);
    const TQxBounds row = view.Rows[0];
    EXPECT_GE(at144.top, row.Y);
    EXPECT_LE(at144.bottom, row.Y + row.Height);
    // The caption starts after the picture's room (5 + 24) and the text border of 4 * 1.5 = 6.
    EXPECT_GE(at144.left, row.X + 5 + 24 + 6);  // right of the picture's room and the text border
    EXPECT_LE(at144.right, row.X + row.Width);
    // Glyph widths should scale with the DPI by about 1.5; the bounds allow for hinting and
    // rounding.
    const double ratio = double(at144.right - at144.left) / (at96.right - at96.left);
    EXPECT_GT(ratio, 1.35);
    EXPECT_LT(ratio, 1.65);
    EXPECT_GT(view.Width, width96 * 4 / 3);  // the menu is measured with the larger font
}

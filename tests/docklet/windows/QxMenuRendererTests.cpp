// The renderer that fills a menu window's surface: what it leaves of the surface's old
// pixels, how the skin's transparency fades the picture, and the sizes it refuses.
#include "QxError.h"
#include "QxGdiPlus.h"
#include "QxMenuEngine.h"
#include "QxMenuRenderer.h"
#include "QxMenus.h"
#include "QxPictures.h"
#include "QxTempFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;
using qxtest::ArgbPixels;
using qxtest::PremultipliedPixels;

namespace {

// Fixture that lays out one menu with a shortcut, a separator and a submenu entry on the Aqua
// skin's normal background, so every test draws the same rows.
class Renderer : public ::testing::Test {
protected:
    void SetUp() override {
        QxGdiPlusEnsureStarted();
        engine.LoadSkin(qxtest::ExeFolder() + L"\\SKINS\\QxSkinMenuAqua.ini");
        for (TQxItemKind kind : {KindShortcut, KindSeparator, KindSubmenu}) {
            auto* item = new TQxMenuItem(&menu);
            item->Kind = kind;
            item->Name = L"Entry";
        }
        // The view is laid out once here; later changes to engine.Transparency reuse this layout
        // rather than laying the menu out again.
        view = QxLayOutMenu(engine, QxBackgroundNormal, menu);
    }

    // Rendered with the highlight on the first entry into a surface that held these pixels.
    ArgbPixels RenderOver(ARGB old) {
        TQxGpBitmap surface = QxMenuSurface(view.Width, view.Height);
        TQxGpGraphics g = QxGraphicsOf(surface.Get());
        // Filling the new surface with `old` first lets a test see whether any pixel of that
        // earlier content survives QxRenderMenu.
        GdipGraphicsClear(g.Get(), old);
        QxRenderMenu(g.Get(), engine, QxBackgroundNormal, menu, view, 0);
        return PremultipliedPixels(surface.Get());
    }

    TQxMenuEngine engine;
    TQxMenu menu{nullptr};
    TQxMenuView view;
};

TEST_F(Renderer, NothingOfTheSurfacesOldPixelsShows) {
    ASSERT_GT(view.Width, 0);
    // Transparent black is the baseline; opaque magenta and a half-transparent colour underneath
    // must give exactly the same pixels.
    ArgbPixels fresh = RenderOver(0x00000000);
    EXPECT_EQ(RenderOver(0xFFFF00FF).argb, fresh.argb);
    EXPECT_EQ(RenderOver(0x80123456).argb, fresh.argb);
}

TEST_F(Renderer, ShownPictureIsFadedByTheSkinsTransparency) {
    ArgbPixels full = RenderOver(0);
    struct Case {
        int transparency;
        unsigned alpha;  // what the screen blends with
    };
    // Per the expected alphas, only the low byte of the transparency counts: 0x1FF fades like 255
    // and 0x100 like 0.
    for (const Case& c : {Case{255, 255}, Case{200, 200}, Case{0x1FF, 255}, Case{0x100, 0}}) {
        SCOPED_TRACE(c.transparency);
        engine.Transparency = c.transparency;
        TQxGpBitmap shown = QxMenuAsShown(engine, QxBackgroundNormal, menu, view, 0);
        ArgbPixels pixels = PremultipliedPixels(shown.Get());
        ASSERT_EQ(pixels.argb.size(), full.argb.size());
        size_t wrong = 0;
        for (size_t i = 0; i < full.argb.size(); ++i) {
            unsigned expected = 0;
            for (int shift = 0; shift < 32; shift += 8)
                expected |= (((full.argb[i] >> shift) & 0xFF) * c.alpha / 255) << shift;
            if (pixels.argb[i] != expected) ++wrong;
        }
        // Mismatches are counted rather than asserted one by one, so a failure reports a single
        // number instead of one line per pixel.
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(MenuSurface, RefusesSizesNoMenuWindowCanShow) {
    QxGdiPlusEnsureStarted();
    struct Case {
        int32_t width, height;
        bool made;
    };
    // Either side may reach 16384 but not 16385, and a zero or negative side is refused.
    const Case cases[] = {{1, 1, true},       {16384, 2, true},   {2, 16384, true},   {0, 10, false},
                          {10, 0, false},     {-5, 10, false},    {16385, 10, false}, {10, 16385, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        if (c.made) {
            TQxGpBitmap surface = QxMenuSurface(c.width, c.height);
            ASSERT_TRUE(surface);
            EXPECT_EQ(QxImageWidth(surface.Get()), c.width);
            continue;
        }
        try {
            QxMenuSurface(c.width, c.height);
            ADD_FAILURE() << "made";
        } catch (const EQxError& error) {
            // A refused size throws EQxError whose message carries the requested width and height
            // as text.
            EXPECT_EQ(error.Message(),
                      QxMessage(QX_TEXT_MENU_TOO_LARGE, {std::to_wstring(c.width), std::to_wstring(c.height)}));
        }
    }
}

}  // namespace

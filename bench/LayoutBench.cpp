// Laying out and painting a 30-entry menu with images in the default skin, beside the
// least the platform needs for it: the background frame and the 30 captions drawn directly;
// and the same menu at 144 DPI beside 96.
#include "QxBench.h"
#include "QxGdiPlus.h"
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenuView.h"
#include "QxMenus.h"
#include "QxTempFiles.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

int main() {
    // GDI+ is started before any bitmap or graphics is made, and every GDI+ object below lives in
    // the inner block, so all of them are destroyed before QxGdiPlusShutdown runs at the end.
    QxGdiPlusEnsureStarted();
    {
        TQxMenuEngine engine;
        try {
            // The skin is read from the SKINS folder beside the executable; if it fails to load,
            // the program prints the reason and exits with 1 before any timing.
            engine.LoadSkin(qxtest::ExeFolder() + L"\\SKINS\\QxSkinMenuAqua.ini");
        } catch (const std::exception& e) {
            std::printf("cannot load the default skin: %s\n", e.what());
            return 1;
        }
        engine.MaxVisibleItems = 40;  // the whole menu shows, whatever the screen

        // One solid picture at the engine's image size, cleared to a single opaque colour, stands
        // in for every entry's image.
        TQxGpBitmap picture = QxCreateSurfaceBitmap(engine.ImageSize, engine.ImageSize);
        {
            TQxGpGraphics g = QxGraphicsOf(picture.Get());
            GdipGraphicsClear(g.Get(), 0xFF3080E0);
        }
        // All 30 items point at this one image, and it is declared before the menu so it outlives
        // the items that refer to it.
        TQxMenuImage image(nullptr, ImageSourceFile, std::move(picture));
        TQxMenu menu(nullptr);
        for (int i = 0; i < 30; ++i) {
            auto* item = new TQxMenuItem(&menu);
            // With i % 7 == 3, rows 3, 10, 17 and 24 are submenus, which gives 4 submenus among 30
            // shortcuts.
            item->Kind = i % 7 == 3 ? KindSubmenu : KindShortcut;
            item->Name = L"\x8BB0\x4E8B\x672C Notepad " + std::to_wstring(i);
            item->Image = &image;
        }

        // Layout needs a graphics to measure captions, so a 1x1 surface serves only for measuring
        // and is kept apart from the paint surface.
        TQxGpBitmap measure = QxCreateSurfaceBitmap(1, 1);
        TQxGpGraphics measuring = QxGraphicsOf(measure.Get());
        TQxMenuView view = engine.LayoutMenu(measuring.Get(), QxBackgroundNormal, menu);
        // The paint surface is sized from this first layout, and the timed layouts reuse it, so
        // they must come out at the same size.
        TQxGpBitmap surface = QxCreateSurfaceBitmap(view.Width, view.Height);
        TQxGpGraphics graphics = QxGraphicsOf(surface.Get());

        qxbench::CompareWithFloor(
            "LayoutMenu + PaintMenu, 30 entries with images, default skin",
            [&] {
                view = engine.LayoutMenu(measuring.Get(), QxBackgroundNormal, menu);
                // Clearing to 0 makes every pixel transparent, so each run paints onto the same
                // empty surface.
                GdipGraphicsClear(graphics.Get(), 0);
                engine.PaintMenu(graphics.Get(), QxBackgroundNormal, menu, view, 5, 0, 0);
            },
            "background frame + 30 x GdipDrawString",
            [&] {
                GdipGraphicsClear(graphics.Get(), 0);
                // The floor paints only the background frame and plain captions, with no layout,
                // images or highlight.
                engine.PaintFrame(engine.Backgrounds[QxBackgroundNormal].Frame, 0, 0, view.Width, view.Height,
                                  graphics.Get());
                for (int i = 0; i < menu.ItemCount(); ++i) {
                    // The floor takes its rows from the layout made before timing, so it does no
                    // layout work of its own.
                    const TQxBounds& b = view.Rows[i];
                    RectF r(static_cast<REAL>(b.X), static_cast<REAL>(b.Y), static_cast<REAL>(b.Width),
                            static_cast<REAL>(b.Height));
                    GdipDrawString(graphics.Get(), menu.Items(i)->Name.c_str(), -1, engine.Font.Get(), &r,
                                   engine.StringFormat.Get(), engine.NormalTextBrush.Get());
                }
            },
            31);

        // The same menu on a monitor of 144 DPI: 2.25 times the pixels, the skin's numbers
        // scaled once (the first layout at that DPI, in the warm-up) and the larger font.
        TQxMenuView view144 = engine.LayoutMenu(measuring.Get(), QxBackgroundNormal, menu, 40,
                                                TQxMenuLimits::MaxMenuSize, 144);
        // At 144 DPI each side is 1.5 times longer than at 96 DPI, so the surface holds 2.25 times
        // the pixels.
        TQxGpBitmap surface144 = QxCreateSurfaceBitmap(view144.Width, view144.Height);
        TQxGpGraphics graphics144 = QxGraphicsOf(surface144.Get());
        // The 96 DPI run passes the same explicit arguments as the 144 DPI run, so the two figures
        // differ only in DPI.
        const double at96 = qxbench::MedianMicroseconds(
            [&] {
                view = engine.LayoutMenu(measuring.Get(), QxBackgroundNormal, menu, 40, TQxMenuLimits::MaxMenuSize, 96);
                GdipGraphicsClear(graphics.Get(), 0);
                engine.PaintMenu(graphics.Get(), QxBackgroundNormal, menu, view, 5, 0, 0);
            },
            31);
        const double at144 = qxbench::MedianMicroseconds(
            [&] {
                view144 = engine.LayoutMenu(measuring.Get(), QxBackgroundNormal, menu, 40, TQxMenuLimits::MaxMenuSize,
                                            144);
                GdipGraphicsClear(graphics144.Get(), 0);
                engine.PaintMenu(graphics144.Get(), QxBackgroundNormal, menu, view144, 5, 0, 0);
            },
            31);
        qxbench::Report("LayoutMenu + PaintMenu, 30 entries, 144 DPI", at144);
        qxbench::Report("LayoutMenu + PaintMenu, 30 entries, 96 DPI", at96);
        // Both medians come from 31 runs; for example, 900 us at 144 DPI against 400 us at 96 DPI
        // gives 2.25, within the goal of 2.5.
        qxbench::ReportRatio("LayoutMenu + PaintMenu at 144 DPI / at 96 DPI (goal at most 2.5)", at144, at96);
    }
    QxGdiPlusShutdown();
    return 0;
}

// The default skin: loading it (file to drawing objects) and painting its menu backgrounds
// at 300 x 500, each beside the least the platform needs for comparable work.
#include "QxBench.h"
#include "QxGdiPlus.h"
#include "QxMenuEngine.h"
#include "QxTempFiles.h"

#include <cstdio>
#include <string>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

int main() {
    // GDI+ is running before any skin loads or Gdip call runs, and it stays running until every
    // object made in the block below has been destroyed.
    QxGdiPlusEnsureStarted();
    std::wstring skins = qxtest::ExeFolder() + L"\\SKINS\\";
    std::wstring skin = skins + L"QxSkinMenuAqua.ini";
    {
        TQxMenuEngine engine;
        try {
            // A skin that fails to load ends the run with exit code 1 before any timing; this
            // engine also supplies the frames painted below.
            engine.LoadSkin(skin);
        } catch (const std::exception& e) {
            std::printf("cannot load the default skin: %s\n", e.what());
            return 1;
        }

        qxbench::CompareWithFloor(
            "LoadSkin QxSkinMenuAqua.ini (file to drawing objects)",
            [&] {
                // Each measured load builds a fresh engine, so no loaded state carries from one
                // run into the next.
                TQxMenuEngine loaded;
                loaded.LoadSkin(skin);
            },
            "GdipCreateBitmapFromFile of its skin image alone",
            [&] {
                GpBitmap* image = nullptr;
                GdipCreateBitmapFromFile((skins + L"QxSkinMenuAqua.png").c_str(), &image);
                TQxGpBitmap owner = TQxGpBitmap::Adopt(image, image ? Ok : GenericError);
            },
            21);

        const int width = 300, height = 500;
        // Both the engine and its floor draw onto this one surface, so the two timings hit the
        // same target.
        TQxGpBitmap surface = QxCreateSurfaceBitmap(width, height);
        TQxGpGraphics graphics = QxGraphicsOf(surface.Get());
        // The floor draws a finished 300 x 500 picture of the same frame in one call.
        TQxGpBitmap picture = QxCreateSurfaceBitmap(width, height);
        {
            // This graphics object is destroyed when the scope closes, before `picture` is used as
            // the source image in the floor below.
            TQxGpGraphics g = QxGraphicsOf(picture.Get());
            engine.PaintFrame(engine.Backgrounds[QxBackgroundNormal].Frame, 0, 0, width, height, g.Get());
        }
        for (int background : {QxBackgroundNormal, QxBackgroundLeftTop}) {
            // `Backgrounds` is indexed by the background kind; its `Frame` names the frame that
            // `PaintFrame` draws.
            int frame = engine.Backgrounds[static_cast<size_t>(background)].Frame;
            qxbench::CompareWithFloor(
                std::string("PaintFrame \"") + (background == QxBackgroundNormal ? "Normal" : "Left Top") +
                    "\" background at 300 x 500",
                [&] { engine.PaintFrame(frame, 0, 0, width, height, graphics.Get()); },
                "GdipDrawImageRectRectI of a 300 x 500 bitmap",
                [&] {
                    // The source and destination rectangles are both 300 x 500, so the floor
                    // copies the picture without scaling.
                    GdipDrawImageRectRectI(graphics.Get(), picture.Get(), 0, 0, width, height, 0, 0, width, height,
                                           UnitPixel, nullptr, nullptr, nullptr);
                },
                101);
        }
    }
    // This runs only after the block has closed, so the engines, bitmaps and graphics made there
    // are released while GDI+ still runs.
    QxGdiPlusShutdown();
    return 0;
}

#include "QxMenuPicture.h"

#include "QxError.h"
#include "QxMenuEngine.h"
#include "QxMenus.h"

#include <algorithm>
#include <string>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Larger than any screen a menu window is fitted to.
const int32_t kLargestMenu = 4096;
// Far above what the sample menus of any usable skin need; a quarter of a gigabyte of pixels.
const int64_t kLargestSheetPixels = 64 * 1024 * 1024;
const int32_t kPointerFromRowEnd = 40;

// On the aimed row as drawn, halfway down, past most captions and short of a submenu arrow.
bool PointerOn(const TQxMenuEngine& engine, const TQxMenu& menu, int aim, POINT& at) {
    const TQxBounds* row = nullptr;
    int32_t shift = 0;
    if (aim == QxHitScrollUp && menu.HasScrollRows) {
        row = &menu.ScrollUpBounds;
    } else if (aim == QxHitScrollDown && menu.HasScrollRows) {
        row = &menu.ScrollDownBounds;
    } else if (aim >= 0 && aim < menu.ItemCount()) {
        row = &menu.Items(aim)->Bounds;
        shift = engine.ScrollShift(menu);
    }
    if (!row) return false;
    at = POINT{row->X + std::max(row->Width - kPointerFromRowEnd, row->Width / 2), row->Y + row->Height / 2 - shift};
    return true;
}

}  // namespace

void QxLayOutMenu(const TQxMenuEngine& engine, int background, TQxMenu& menu) {
    TQxGpBitmap scratch = QxCreateSurfaceBitmap(1, 1);
    TQxGpGraphics measuring = QxGraphicsOf(scratch.Get());
    engine.LayoutMenu(measuring.Get(), background, menu);
}

TQxGpBitmap QxSheetSurface(int32_t width, int32_t height) {
    if (static_cast<int64_t>(width) * height > kLargestSheetPixels)
        throw EQxError("the skin's menus make a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels, too large to draw");
    TQxGpBitmap sheet = QxCreateSurfaceBitmap(width, height);
    if (!sheet) throw EQxError("cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels");
    return sheet;
}

TQxGpBitmap QxMenuSurface(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > kLargestMenu || height > kLargestMenu)
        throw EQxError("the skin makes a menu of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels, which no menu window can show");
    return QxSheetSurface(width, height);
}

TQxMenuPicture QxPictureOfMenu(const TQxMenuEngine& engine, int background, TQxMenu& menu, int aim,
                               int firstVisible) {
    QxLayOutMenu(engine, background, menu);
    menu.FirstVisible = std::clamp(firstVisible, 0, std::max(menu.ItemCount() - menu.VisibleCount, 0));

    TQxMenuPicture picture;
    picture.Width = menu.Width;
    picture.Height = menu.Height;
    int32_t hotX = 0, hotY = 0;
    engine.MenuHotSpot(background, menu, hotX, hotY);
    picture.HotSpot = POINT{hotX, hotY};
    picture.HasPointer = PointerOn(engine, menu, aim, picture.Pointer);
    if (picture.HasPointer) picture.Highlight = engine.HitTest(picture.Pointer.x, picture.Pointer.y, menu);
    if (picture.Highlight >= 0) picture.Anchor = engine.SubmenuAnchor(menu, picture.Highlight);

    picture.Surface = QxMenuSurface(menu.Width, menu.Height);
    {
        TQxGpGraphics g = QxGraphicsOf(picture.Surface.Get());
        GdipGraphicsClear(g.Get(), 0x00000000);
        engine.PaintMenu(g.Get(), background, menu, picture.Highlight, 0, 0);
    }
    QxFadeSurface(picture.Surface.Get(), engine.Transparency & 0xFF);
    return picture;
}

void QxPutMenuPicture(GpGraphics* g, const TQxMenuPicture& picture, int left, int top) {
    GdipDrawImageRectI(g, picture.Surface.Get(), left, top, picture.Width, picture.Height);
}

void QxFadeSurface(GpBitmap* surface, int alpha) {
    if (alpha >= 255) return;
    int w = QxImageWidth(surface), h = QxImageHeight(surface);
    Rect rect(0, 0, w, h);
    BitmapData data{};
    if (GdipBitmapLockBits(surface, &rect, ImageLockModeRead | ImageLockModeWrite, QxSurfaceFormat, &data) != Ok)
        return;
    // Premultiplied: colour and alpha scale alike.
    for (int y = 0; y < h; ++y) {
        BYTE* p = static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        for (int i = 0; i < w * 4; ++i) p[i] = static_cast<BYTE>(p[i] * alpha / 255);
    }
    GdipBitmapUnlockBits(surface, &data);
}

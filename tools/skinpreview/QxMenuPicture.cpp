/*
 * Builds still pictures of a skin's menus for a preview. QxPictureOfMenu lays a menu out, scrolls
 * it to the requested first row and puts a pretend pointer on the aimed item or scroll row. The
 * engine's hit test then decides which row is highlighted, and the menu is rendered as shown with
 * that highlight. QxSheetSurface makes the large surface such pictures go on and refuses sizes
 * above a pixel limit. QxPutMenuPicture draws one picture onto a graphics at a given position, at
 * its laid-out size.
 */
#include "QxMenuPicture.h"

#include "QxError.h"
#include "QxMenuEngine.h"
#include "QxMenuRenderer.h"
#include "QxMenus.h"

#include <algorithm>
#include <string>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Far above what the sample menus of any usable skin need; a quarter of a gigabyte of pixels.
const int64_t kLargestSheetPixels = 64 * 1024 * 1024;
// How far left of a row's right edge the pointer sits, leaving room for a submenu arrow.
const int32_t kPointerFromRowEnd = 40;

// On the aimed row as drawn, halfway down, past most captions and short of a submenu arrow.
bool PointerOn(const TQxMenuEngine& engine, const TQxMenu& menu, const TQxMenuView& view, int aim, POINT& at) {
    const TQxBounds* row = nullptr;
    int32_t shift = 0;
    if (aim == QxHitScrollUp && view.HasScrollRows) {
        row = &view.ScrollUpBounds;
    } else if (aim == QxHitScrollDown && view.HasScrollRows) {
        row = &view.ScrollDownBounds;
    } else if (aim >= 0 && aim < menu.ItemCount()) {
        row = &view.Rows[static_cast<size_t>(aim)];
        shift = engine.ScrollShift(view);
    }
    if (!row) return false;
    // X is the larger of two values: 40 pixels short of the row's right end, and the row's middle.
    // A 200-wide row gives 160; a 60-wide row gives 30. Item rows are moved up by the scroll
    // shift, while scroll rows are not.
    at = POINT{row->X + std::max(row->Width - kPointerFromRowEnd, row->Width / 2), row->Y + row->Height / 2 - shift};
    return true;
}

}  // namespace

TQxGpBitmap QxSheetSurface(int32_t width, int32_t height) {
    // The product is taken in 64 bits so that two large sizes cannot overflow before the check.
    if (static_cast<int64_t>(width) * height > kLargestSheetPixels)
        throw EQxError("the skin's menus make a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels, too large to draw");
    return QxSurfaceOfSize(width, height);
}

TQxMenuPicture QxPictureOfMenu(const TQxMenuEngine& engine, int background, TQxMenu& menu, int aim,
                               int firstVisible) {
    TQxMenuView view = QxLayOutMenu(engine, background, menu);
    // Clamped so the last page stays full. With 12 items and 8 visible, the first row is kept
    // within 0 to 4; when every item fits, it is 0.
    view.FirstVisible = std::clamp(firstVisible, 0, std::max(menu.ItemCount() - view.VisibleCount, 0));

    TQxMenuPicture picture;
    picture.Width = view.Width;
    picture.Height = view.Height;
    int32_t hotX = 0, hotY = 0;
    engine.MenuHotSpot(background, view, hotX, hotY);
    picture.HotSpot = POINT{hotX, hotY};
    picture.HasPointer = PointerOn(engine, menu, view, aim, picture.Pointer);
    // The highlight comes from hit-testing the pointer, not from aim directly, so the picture
    // shows what that pointer position really highlights.
    if (picture.HasPointer) picture.Highlight = engine.HitTest(picture.Pointer.x, picture.Pointer.y, menu, view);
    // A hit below zero gets no submenu anchor.
    if (picture.Highlight >= 0) picture.Anchor = engine.SubmenuAnchor(view, picture.Highlight);
    picture.Surface = QxMenuAsShown(engine, background, menu, view, picture.Highlight);
    return picture;
}

void QxPutMenuPicture(GpGraphics* g, const TQxMenuPicture& picture, int left, int top) {
    GdipDrawImageRectI(g, picture.Surface.Get(), left, top, picture.Width, picture.Height);
}

/*
 * Turns a menu into pixels. Layouts are measured on the graphics of a throwaway 1×1 surface. Sizes
 * are checked before any surface of that size is made, so an oversized layout never allocates. A
 * menu is painted whole after a transparent clear, or only the bands of the given rows are painted
 * again under a clip. QxMenuAsShown chains the check, creation, rendering and fade that a shown
 * window needs.
 */
#include "QxMenuRenderer.h"

#include "QxError.h"
#include "QxMenuEngine.h"
#include "QxMenus.h"

#include <algorithm>
#include <string>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

std::string SizeMessage(unsigned textId, int32_t width, int32_t height) {
    return QxMessage(textId, {std::to_wstring(width), std::to_wstring(height)});
}

}  // namespace

TQxMenuView QxLayOutMenu(const TQxMenuEngine& engine, int background, const TQxMenu& menu) {
    TQxGpBitmap scratch = QxCreateSurfaceBitmap(1, 1);
    TQxGpGraphics measuring = QxGraphicsOf(scratch.Get());
    return engine.LayoutMenu(measuring.Get(), background, menu);
}

TQxMenuView QxLayOutMenuFor(const TQxMenuEngine& engine, int background, const TQxMenu& menu,
                            int32_t monitorHeight, int32_t workAreaWidth, int32_t dpi) {
    // An engine without a skin has no rows to count; it keeps the limit it has.
    const int32_t itemHeight = engine.LookAt(dpi).Metrics.ItemHeight;
    // The row limit comes from the monitor height only when the engine has an item height;
    // otherwise the engine's existing MaxVisibleItems is passed on unchanged.
    const int32_t rows = engine.ItemHeight > 0 ? TQxMenuEngine::VisibleItemsFor(monitorHeight, itemHeight)
                                               : engine.MaxVisibleItems;
    TQxGpBitmap scratch = QxCreateSurfaceBitmap(1, 1);
    TQxGpGraphics measuring = QxGraphicsOf(scratch.Get());
    return engine.LayoutMenu(measuring.Get(), background, menu, rows, workAreaWidth, dpi);
}

TQxGpBitmap QxSurfaceOfSize(int32_t width, int32_t height) {
    TQxGpBitmap surface = QxCreateSurfaceBitmap(width, height);
    if (!surface) throw EQxError(SizeMessage(QX_TEXT_NO_MENU_PICTURE, width, height));
    return surface;
}

void QxCheckMenuSize(int32_t width, int32_t height) {
    // The layout's own limit: larger than any screen a menu window is fitted to, and small
    // enough that a hostile skin's menu cannot make the dock allocate a gigabyte for one surface.
    const int32_t largest = TQxMenuLimits::MaxMenuSize;
    // Zero or negative sizes fail as well as oversized ones, so a menu with no pixels never
    // reaches surface creation.
    if (width <= 0 || height <= 0 || width > largest || height > largest)
        throw EQxError(SizeMessage(QX_TEXT_MENU_TOO_LARGE, width, height));
}

TQxGpBitmap QxMenuSurface(int32_t width, int32_t height) {
    QxCheckMenuSize(width, height);
    return QxSurfaceOfSize(width, height);
}

void QxRenderMenu(GpGraphics* surface, const TQxMenuEngine& engine, int background, const TQxMenu& menu,
                  const TQxMenuView& view, int highlight) {
    GdipGraphicsClear(surface, 0x00000000);
    engine.PaintMenu(surface, background, menu, view, highlight, 0, 0);
}

bool QxRenderMenuRows(GpGraphics* surface, const TQxMenuEngine& engine, int background, const TQxMenu& menu,
                      const TQxMenuView& view, int highlight, std::vector<int> entries) {
    const int first = std::max(view.FirstVisible, 0);
    // Only rows that are both visible and backed by an item and a row box survive; e.g.
    // FirstVisible 3, VisibleCount 5 and 20 items keep entries 3 to 7.
    const int end = std::min({first + std::max(view.VisibleCount, 0), menu.ItemCount(), static_cast<int>(view.Rows.size())});
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](int i) { return i < first || i >= end; }),
                  entries.end());
    if (entries.empty()) return false;
    // Sorting and removing duplicates let the loop below find runs of consecutive indices.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    const int32_t shift = engine.ScrollShift(view);
    // Each run of adjacent rows is one band: cleared, then painted over by all that reaches it.
    for (size_t from = 0; from < entries.size();) {
        size_t to = from;
        while (to + 1 < entries.size() && entries[to + 1] == entries[to] + 1) ++to;
        const TQxBounds top = view.Row(entries[from]);
        const TQxBounds bottom = view.Row(entries[to]);
        // Row boxes are in layout coordinates; subtracting the scroll shift gives the band's place
        // on the surface.
        const int32_t y = top.Y - shift;
        const int32_t height = bottom.Y + bottom.Height - top.Y;
        // The clip confines both the clear and the band paint to this band, so rows outside it
        // keep their pixels.
        GdipSetClipRectI(surface, top.X, y, top.Width, height, CombineModeReplace);
        GdipGraphicsClear(surface, 0x00000000);
        engine.PaintMenuBand(surface, background, menu, view, highlight, 0, 0, y, y + height);
        from = to + 1;
    }
    // Without the reset, later drawing on the same graphics would stay confined to the last band.
    GdipResetClip(surface);
    return true;
}

TQxGpBitmap QxMenuAsShown(const TQxMenuEngine& engine, int background, const TQxMenu& menu, const TQxMenuView& view,
                          int highlight) {
    TQxGpBitmap surface = QxMenuSurface(view.Width, view.Height);
    {
        // The graphics is released at the end of this block, before the fade works on the
        // surface's pixels.
        TQxGpGraphics g = QxGraphicsOf(surface.Get());
        QxRenderMenu(g.Get(), engine, background, menu, view, highlight);
    }
    // Only the low byte of Transparency is used as the constant alpha.
    QxFadeSurface(surface.Get(), engine.Transparency & 0xFF);
    return surface;
}

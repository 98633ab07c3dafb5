/*
 * Paints the preview's scenery with GDI+ flat calls: a graded backdrop, captions and their
 * measured width, panels with headings, a dock with three icons, a hot spot ring and an arrow
 * pointer. Every rounded shape goes through RoundedRectPath and is filled or outlined with
 * anti-aliasing turned on for that call only. Each function creates its own brushes, pens, fonts
 * and paths as wrapper objects that go when it returns. A sheet calls these in painting order over
 * one graphics. QxDrawDock replaces and then resets the clip, and QxDrawMousePointer leaves the
 * graphics with an identity world transform.
 */
#include "QxPreviewDrawing.h"

#include <algorithm>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The family asked of QxCreateFontWithFallback both for drawing captions and for measuring them.
const wchar_t kCaptionFont[] = L"Tahoma";

// Four quarter arcs of diameter d run clockwise from the top-left corner, and GDI+ joins each arc
// to the next with a straight side. d is capped at the shorter side so the corners cannot cross: w
// 40, h 12, r 10 gives d = min(20, 12) = 12, a pill.
TQxGpPath RoundedRectPath(REAL x, REAL y, REAL w, REAL h, REAL r) {
    TQxGpPath path = QxCreatePath();
    REAL d = std::min(2 * r, std::min(w, h));
    GdipAddPathArc(path.Get(), x, y, d, d, 180, 90);
    GdipAddPathArc(path.Get(), x + w - d, y, d, d, 270, 90);
    GdipAddPathArc(path.Get(), x + w - d, y + h - d, d, d, 0, 90);
    GdipAddPathArc(path.Get(), x, y + h - d, d, d, 90, 90);
    GdipClosePathFigure(path.Get());
    return path;
}

// A plain fill that leaves the smoothing mode as it finds it; the backdrop's bands sit on whole
// pixel rows.
void FillRect(GpGraphics* g, ARGB color, REAL x, REAL y, REAL w, REAL h) {
    TQxGpSolidBrush brush = QxCreateSolidBrush(color);
    GdipFillRectangle(g, brush.Get(), x, y, w, h);
}

// A glossy rounded square; the menu's own icon carries three lines, a menu's glyph.
void DockIcon(GpGraphics* g, REAL cx, REAL cy, ARGB color, bool menuGlyph) {
    // Three layers: a translucent dark shadow 1 right and 3 down, the icon, and a white sheen 3 in
    // from the edges that ends at the centre line (its height is half − 3, 21 for a size of 48).
    const REAL size = QxDockIconSize, half = size / 2;
    QxFillRounded(g, 0x50000000, cx - half + 1, cy - half + 3, size, size, 11);
    QxFillRounded(g, color, cx - half, cy - half, size, size, 11);
    QxFillRounded(g, 0x40FFFFFF, cx - half + 3, cy - half + 3, size - 6, half - 3, 8);
    if (!menuGlyph) return;
    // Bars 22 wide and 3 high with their tops at 7 above, 1 above and 5 below the centre, so the
    // glyph spans cy − 7 to cy + 8.
    for (REAL dy : {-7.0f, -1.0f, 5.0f}) QxFillRounded(g, 0xFFFFFFFF, cx - 11, cy + dy, 22, 3, 1.5f);
}

}  // namespace

// Smoothing is switched to anti-alias for the fill and then set to none, not back to whatever the
// caller had.
void QxFillRounded(GpGraphics* g, ARGB color, float x, float y, float w, float h, float r) {
    TQxGpPath path = RoundedRectPath(x, y, w, h, r);
    TQxGpSolidBrush brush = QxCreateSolidBrush(color);
    GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
    GdipFillPath(g, brush.Get(), path.Get());
    GdipSetSmoothingMode(g, SmoothingModeNone);
}

// The pen is 1 wide and centred on the path; callers pass x + 0.5 and w − 1 so the stroke falls on
// whole pixels just inside the rectangle.
void QxOutlineRounded(GpGraphics* g, ARGB color, float x, float y, float w, float h, float r) {
    TQxGpPath path = RoundedRectPath(x, y, w, h, r);
    TQxGpPen pen = QxCreateRoundPen(color, 1);
    GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
    GdipDrawPath(g, pen.Get(), path.Get());
    GdipSetSmoothingMode(g, SmoothingModeNone);
}


void QxDrawBackdrop(GpGraphics* g, int width, int height) {
    const int top[3] = {0x4E, 0x76, 0x9A};
    const int bottom[3] = {0x24, 0x3E, 0x5A};
    for (int y = 0; y < height; y += 2) {
        double t = static_cast<double>(y) / height;
        ARGB c = 0xFF000000;
        // Each channel is interpolated linearly at t = y / height and truncated, red shifted by
        // 16, green by 8 and blue by 0: at y = 100 of 400, red is 78 + (36 − 78) · 0.25 = 67.5,
        // giving 67. A height of 0 runs no band, so there is no division by it.
        for (int k = 0; k < 3; ++k) c |= static_cast<ARGB>(top[k] + (bottom[k] - top[k]) * t) << (16 - 8 * k);
        FillRect(g, c, 0, static_cast<REAL>(y), static_cast<REAL>(width), 2);
    }
    // Circles are placed by fractions of the width but sized by the height, with the radius half
    // the side, so they stay round at any aspect ratio; the third starts above the top edge and is
    // cut by it.
    REAL w = static_cast<REAL>(width), h = static_cast<REAL>(height);
    QxFillRounded(g, 0x1CFFFFFF, w * 0.18f, h * 0.55f, h * 0.5f, h * 0.5f, h * 0.25f);
    QxFillRounded(g, 0x18FFD080, w * 0.70f, h * 0.35f, h * 0.6f, h * 0.6f, h * 0.3f);
    QxFillRounded(g, 0x12FFFFFF, w * 0.45f, -h * 0.2f, h * 0.45f, h * 0.45f, h * 0.225f);
}

// A zero-size layout rectangle draws the text unwrapped from its corner; the text rendering hint
// stays at anti-alias afterwards.
void QxDrawCaption(GpGraphics* g, const std::wstring& text, float x, float y, float size, ARGB color, int style) {
    TQxGpFont font = QxCreateFontWithFallback(kCaptionFont, size, style);
    TQxGpSolidBrush brush = QxCreateSolidBrush(color);
    RectF layout(x, y, 0, 0);
    GdipSetTextRenderingHint(g, TextRenderingHintAntiAlias);
    GdipDrawString(g, text.c_str(), static_cast<INT>(text.size()), font.Get(), &layout, nullptr, brush.Get());
}

// GdipMeasureString needs a graphics, so a 1-by-1 scratch bitmap supplies one. The font and the
// zero-size layout are the same as QxDrawCaption's. If measuring fails, box stays empty and the
// width is 0.
float QxCaptionWidth(const std::wstring& text, float size, int style) {
    TQxGpBitmap scratch = QxCreateSurfaceBitmap(1, 1);
    TQxGpGraphics g = QxGraphicsOf(scratch.Get());
    TQxGpFont font = QxCreateFontWithFallback(kCaptionFont, size, style);
    RectF layout(0, 0, 0, 0), box(0, 0, 0, 0);
    GdipMeasureString(g.Get(), text.c_str(), static_cast<INT>(text.size()), font.Get(), &layout, nullptr, &box,
                      nullptr, nullptr);
    return box.Width;
}

void QxDrawPanel(GpGraphics* g, const Rect& r) {
    REAL x = static_cast<REAL>(r.X), y = static_cast<REAL>(r.Y);
    REAL w = static_cast<REAL>(r.Width), h = static_cast<REAL>(r.Height);
    QxFillRounded(g, 0x1AFFFFFF, x, y, w, h, 10);
    QxOutlineRounded(g, 0x2EFFFFFF, x + 0.5f, y + 0.5f, w - 1, h - 1, 10);
}

// The title is bold at size 13 and 2 pixels in from the panel, on the heading room's first line.
// The note goes 18 lower, so with QxHeadingHeight at 38 it starts 20 above the panel.
void QxDrawHeading(GpGraphics* g, const Rect& panel, const std::wstring& title, const std::wstring& note) {
    float x = static_cast<float>(panel.X + 2), y = static_cast<float>(panel.Y - QxHeadingHeight);
    QxDrawCaption(g, title, x, y, 13, QxCaptionColor, FontStyleBold);
    QxDrawCaption(g, note, x, y + 18, QxNoteSize, QxNoteColor);
}

void QxDrawDock(GpGraphics* g, const Rect& panel, TQxDockSide side, int iconX, int iconY) {
    const int t = QxDockThickness;
    // A strip QxDockThickness deep inside the panel along the chosen edge; any side not matched
    // earlier in the chain gets the bottom strip.
    Rect bar = side == TQxDockSide::Left    ? Rect(panel.X, panel.Y, t, panel.Height)
               : side == TQxDockSide::Right ? Rect(panel.GetRight() - t, panel.Y, t, panel.Height)
               : side == TQxDockSide::Top   ? Rect(panel.X, panel.Y, panel.Width, t)
                                            : Rect(panel.X, panel.GetBottom() - t, panel.Width, t);
    // The clip replaces any clip the caller set; neighbour icons reaching past the panel's edge
    // are cut.
    GdipSetClipRectI(g, panel.X, panel.Y, panel.Width, panel.Height, CombineModeReplace);
    QxFillRounded(g, 0x46101820, static_cast<REAL>(bar.X), static_cast<REAL>(bar.Y), static_cast<REAL>(bar.Width),
                static_cast<REAL>(bar.Height), 10);
    QxOutlineRounded(g, 0x40FFFFFF, bar.X + 0.5f, bar.Y + 0.5f, bar.Width - 1.0f, bar.Height - 1.0f, 10);
    bool vertical = side == TQxDockSide::Left || side == TQxDockSide::Right;
    // Icons are 62 apart along the bar (48 plus 14), the neighbours before and after the menu's
    // icon, which is drawn last.
    const int step = QxDockIconSize + 14;
    const ARGB neighbours[] = {0xFF3A86E0, 0xFF3DB36B};
    for (int k = 0; k < 2; ++k) {
        int offset = k == 0 ? -step : step;
        DockIcon(g, static_cast<REAL>(iconX + (vertical ? 0 : offset)), static_cast<REAL>(iconY + (vertical ? offset : 0)),
                 neighbours[k], false);
    }
    DockIcon(g, static_cast<REAL>(iconX), static_cast<REAL>(iconY), 0xFFF08A24, true);
    GdipResetClip(g);
}

void QxDrawHotSpotMark(GpGraphics* g, int x, int y) {
    TQxGpPen pen = QxCreateRoundPen(0xF0FF2D55, 1.5f);
    GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
    // A ring 9 pixels across, centred on the point.
    GdipDrawEllipse(g, pen.Get(), x - 4.5f, y - 4.5f, 9, 9);
    GdipSetSmoothingMode(g, SmoothingModeNone);
}

void QxDrawMousePointer(GpGraphics* g, int x, int y) {
    // The classic arrow, 12 by 19 pixels, its tip on the point.
    const PointF outline[] = {{0, 0}, {0, 16}, {4, 12.5f}, {7, 19}, {9.5f, 18}, {6.7f, 11.5f}, {11.5f, 11.5f}};
    TQxGpPath path = QxCreatePath();
    GdipAddPathPolygon(path.Get(), outline, static_cast<INT>(std::size(outline)));
    TQxGpSolidBrush shadow = QxCreateSolidBrush(0x50000000);
    TQxGpSolidBrush fill = QxCreateSolidBrush(0xFFFFFFFF);
    TQxGpPen pen = QxCreateRoundPen(0xFF000000, 1);
    GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
    // The shadow is the same polygon shifted 1.5 right and 2 down. The arrow itself is then
    // shifted half a pixel so its 1-wide outline lands on pixel centres. Each reset returns the
    // transform to identity.
    GdipTranslateWorldTransform(g, x + 1.5f, y + 2.0f, MatrixOrderPrepend);
    GdipFillPath(g, shadow.Get(), path.Get());
    GdipResetWorldTransform(g);
    GdipTranslateWorldTransform(g, x + 0.5f, y + 0.5f, MatrixOrderPrepend);
    GdipFillPath(g, fill.Get(), path.Get());
    GdipDrawPath(g, pen.Get(), path.Get());
    GdipResetWorldTransform(g);
    GdipSetSmoothingMode(g, SmoothingModeNone);
}

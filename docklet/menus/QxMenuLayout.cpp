// Menu layout and painting: how a menu of the configuration becomes rows of a skinned
// picture, and which row a point of that picture hits.
#include "QxMenuEngine.h"

#include "QxMenuImages.h"
#include "QxMenuView.h"
#include "QxMenus.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Sums of skin numbers and row positions are computed in 64 bits and brought back into the
// 32-bit fields here, so no skin or entry count can make them wrap.
int32_t Saturated(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

int32_t MenuSize(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, TQxMenuLimits::MaxMenuSize)); }

bool Holds(const TQxBounds& r, int64_t x, int64_t y) {
    return r.X <= x && x < int64_t{r.X} + r.Width && r.Y <= y && y < int64_t{r.Y} + r.Height;
}

TQxBounds Row(const TQxMenuBackground& bg, const TQxMenuView& view, int32_t itemHeight, int row) {
    return {bg.MarginLeft, Saturated(int64_t{bg.MarginTop} + int64_t{row} * itemHeight),
            Saturated(int64_t{view.Width} - bg.MarginLeft - bg.MarginRight), itemHeight};
}

// Widths kept for this many names at most: a folder of many files may not grow the engine
// without bound.
const size_t kMostCaptionWidths = 20000;

// The width of the caption as the layout counts it: the bounding box rounded up to whole
// pixels; nothing when it cannot be measured.
bool MeasureCaption(GpGraphics* graphics, GpFont* font, const std::wstring& caption, int32_t& width) {
    if (!graphics || !font) return false;
    RectF layout(0, 0, 0, 0);
    RectF box(0, 0, 0, 0);
    if (GdipMeasureString(graphics, caption.c_str(), static_cast<INT>(caption.size()), font, &layout, nullptr, &box,
                          nullptr, nullptr) != Ok)
        return false;
    width = static_cast<int32_t>(std::clamp<double>(std::ceil(box.Width), 0, TQxMenuLimits::MaxMenuSize));
    return true;
}

// Neither hit nor painted as an entry.
bool IsSeparator(const TQxMenuItem& item) { return item.Kind == KindSeparator; }

// A row that only tells something: the normal caption colour at half its opacity, without
// the shadow, as a disabled entry looks in any menu.
void DrawDimmedText(GpGraphics* graphics, const TQxMenuEngine& engine, GpFont* font, const std::wstring& text,
                    const RectF& rect) {
    if (!font) return;
    const ARGB colour = engine.NormalTextColor;
    const ARGB alpha = (colour >> 24) / 2;
    TQxGpSolidBrush dimmed = QxCreateSolidBrush((alpha << 24) | (colour & 0x00FFFFFF));
    if (!dimmed) return;
    GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
    GdipDrawString(graphics, text.c_str(), static_cast<int>(text.size()), font, &rect, engine.StringFormat.Get(),
                   dimmed.Get());
}

// An index outside the nine names no background; the menu is then laid out without margins
// and painted without a background frame.
const TQxMenuBackground& BackgroundIn(const TQxMenuMetrics& m, int index) {
    static const TQxMenuBackground none = [] {
        TQxMenuBackground bg;
        bg.Frame = -1;
        return bg;
    }();
    return index >= 0 && index < QxBackgroundCount ? m.Backgrounds[static_cast<size_t>(index)] : none;
}

}  // namespace

int32_t TQxMenuEngine::ScrollShift(const TQxMenuView& view) const {
    if (!view.HasScrollRows) return 0;
    const int32_t itemHeight = LookAt(view.Dpi).Metrics.ItemHeight;
    return Saturated(int64_t{itemHeight} * view.FirstVisible - itemHeight);
}

int32_t TQxMenuEngine::CaptionWidth(GpGraphics* graphics, const std::wstring& caption, int32_t fontSize) const {
    TQxCaptionFont font{FontName, fontSize, FontStyle};
    if (!(font == captionFont_)) {
        captionFont_ = font;
        captionWidths_.clear();
        captionMeasuringFont_.Reset();
    }
    auto known = captionWidths_.find(caption);
    if (known != captionWidths_.end()) return known->second;
    if (!captionMeasuringFont_)
        captionMeasuringFont_ = QxCreateFontWithFallback(FontName, static_cast<float>(fontSize), FontStyle);
    int32_t width = 0;
    if (!MeasureCaption(graphics, captionMeasuringFont_.Get(), caption, width)) return 0;
    if (captionWidths_.size() >= kMostCaptionWidths) captionWidths_.clear();
    captionWidths_.emplace(caption, width);
    return width;
}

TQxMenuView TQxMenuEngine::LayoutMenu(GpGraphics* graphics, int backgroundIndex, const TQxMenu& menu) const {
    return LayoutMenu(graphics, backgroundIndex, menu, MaxVisibleItems);
}

TQxMenuView TQxMenuEngine::LayoutMenu(GpGraphics* graphics, int backgroundIndex, const TQxMenu& menu,
                                      int32_t maxVisibleItems, int32_t maxWidth, int32_t dpi) const {
    const TLook look = LookAt(dpi);
    const TQxMenuMetrics& m = look.Metrics;
    const TQxMenuBackground& bg = BackgroundIn(m, backgroundIndex);
    const int32_t itemHeight = m.ItemHeight;
    TQxMenuView view;
    view.Dpi = m.Dpi;

    int32_t textWidth = 0;
    for (int i = 0; i < menu.ItemCount(); ++i) {
        const TQxMenuItem& item = *menu.Items(i);
        if (!IsSeparator(item)) textWidth = std::max(textWidth, CaptionWidth(graphics, item.Name, m.FontSize));
    }

    int64_t width = int64_t{m.ImageBorderLeft} + textWidth + m.ImageSize + m.TextBorderLeft + m.TextBorderRight +
                    bg.MarginLeft + bg.MarginRight;
    int64_t height = int64_t{bg.MarginTop} + bg.MarginBottom;
    for (int i = 0; i < menu.ItemCount(); ++i) {
        if (view.VisibleCount >= maxVisibleItems) {
            view.HasScrollRows = true;
            height += 2 * int64_t{itemHeight};
            break;
        }
        height += itemHeight;
        ++view.VisibleCount;
    }
    view.Width = MenuSize(std::min<int64_t>(width, maxWidth));
    view.Height = MenuSize(height);
    FitFrameSize(bg.Frame, view.Width, view.Height, look.Geometry);
    view.Width = MenuSize(view.Width);
    view.Height = MenuSize(view.Height);

    view.Rows.reserve(static_cast<size_t>(menu.ItemCount()));
    for (int i = 0; i < menu.ItemCount(); ++i) view.Rows.push_back(Row(bg, view, itemHeight, i));
    if (view.HasScrollRows) {
        view.ScrollUpBounds = Row(bg, view, itemHeight, 0);
        view.ScrollDownBounds = Row(bg, view, itemHeight, view.VisibleCount + 1);
    }
    return view;
}

void TQxMenuEngine::PaintMenu(GpGraphics* graphics, int backgroundIndex, const TQxMenu& menu, const TQxMenuView& view,
                              int highlight, int32_t originX, int32_t originY) const {
    PaintMenuBand(graphics, backgroundIndex, menu, view, highlight, originX, originY, INT32_MIN, INT32_MAX);
}

void TQxMenuEngine::PaintMenuBand(GpGraphics* graphics, int backgroundIndex, const TQxMenu& menu,
                                  const TQxMenuView& view, int highlight, int32_t originX, int32_t originY, int32_t top,
                                  int32_t bottom) const {
    const TLook look = LookAt(view.Dpi);
    const TQxMenuMetrics& m = look.Metrics;
    const int32_t imageSize = m.ImageSize, itemHeight = m.ItemHeight, imageBorderLeft = m.ImageBorderLeft;
    // How far past its row a row's drawing may reach: a picture or a font larger than the
    // row, the caption's shadow.
    const int64_t reach = std::max<int64_t>(0, (int64_t{imageSize} - itemHeight) / 2 + 1) +
                          std::max<int64_t>(0, int64_t{m.FontSize} - itemHeight) +
                          std::abs(int64_t{m.TextShadowOffsetY}) + std::max<int32_t>(m.TextShadowWidth, 0) + 1;
    auto reaches = [&](int64_t y, int64_t height) { return y - reach < bottom && y + height + reach > top; };
    PaintFrame(BackgroundIn(m, backgroundIndex).Frame, originX, originY, view.Width, view.Height, graphics,
               look.Geometry);

    if (view.HasScrollRows && reaches(int64_t{originY} + view.ScrollUpBounds.Y, view.ScrollUpBounds.Height))
        PaintScrollRow(graphics, QxHitScrollUp, menu, view, highlight, originX, originY);

    int32_t shift = ScrollShift(view);
    // Entries the layout did not see (another window listed the folder again) have no row.
    int last = static_cast<int>(std::min<int64_t>({int64_t{view.FirstVisible} + view.VisibleCount, menu.ItemCount(),
                                                   static_cast<int64_t>(view.Rows.size())}));
    for (int i = std::max(view.FirstVisible, 0); i < last; ++i) {
        const TQxMenuItem& item = *menu.Items(i);
        TQxBounds r = view.Row(i);
        r.X = Saturated(int64_t{r.X} + originX);
        r.Y = Saturated(int64_t{r.Y} + originY - shift);
        if (!reaches(r.Y, r.Height)) continue;
        if (IsSeparator(item)) {
            PaintFrame(FrameSeparator, r.X, r.Y, r.Width, r.Height, graphics, look.Geometry);
        } else {
            bool highlighted = i == highlight;
            int frame = highlighted ? (item.OpensMenu() ? FrameHighlightedSubItem : FrameHighlightedItem)
                                    : (item.OpensMenu() ? FrameNormalSubItem : FrameNormalItem);
            PaintFrame(frame, r.X, r.Y, r.Width, r.Height, graphics, look.Geometry);
            GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
            // The caption's room ends with the row: one cut short by the menu's width limit
            // ends in an ellipsis there.
            const int64_t textLeft = int64_t{imageBorderLeft} + imageSize + m.TextBorderLeft;
            RectF text(static_cast<REAL>(r.X + textLeft), static_cast<REAL>(r.Y),
                       static_cast<REAL>(std::max<int64_t>(int64_t{r.Width} - textLeft, 0)), static_cast<REAL>(r.Height));
            if (item.Inert)
                DrawDimmedText(graphics, *this, look.Font, item.Name, text);
            else
                DrawCaption(graphics, look, item.Name, static_cast<int>(item.Name.size()), highlighted, text);
        }
        if (item.Image && item.Image->Bitmap()) {
            GpBitmap* bitmap = item.Image->Bitmap();
            // The half pixel is kept: an odd difference centres the image between two rows of pixels.
            GdipDrawImageRectRect(graphics, bitmap, static_cast<REAL>(int64_t{r.X} + imageBorderLeft),
                                  static_cast<REAL>(r.Y) + static_cast<REAL>(int64_t{r.Height} - imageSize) / 2.0f,
                                  static_cast<REAL>(imageSize), static_cast<REAL>(imageSize), 0, 0,
                                  static_cast<REAL>(QxImageWidth(bitmap)), static_cast<REAL>(QxImageHeight(bitmap)),
                                  UnitPixel, nullptr, nullptr, nullptr);
        }
    }

    if (view.HasScrollRows && reaches(int64_t{originY} + view.ScrollDownBounds.Y, view.ScrollDownBounds.Height))
        PaintScrollRow(graphics, QxHitScrollDown, menu, view, highlight, originX, originY);
}

// A scroll row that cannot move the rows further is its normal frame dimmed, whatever the
// highlight: the skins have no frame of their own for it.
void TQxMenuEngine::PaintScrollRow(GpGraphics* graphics, int part, const TQxMenu& menu, const TQxMenuView& view,
                                   int highlight, int32_t originX, int32_t originY) const {
    const bool up = part == QxHitScrollUp;
    const TQxBounds& row = up ? view.ScrollUpBounds : view.ScrollDownBounds;
    const int32_t x = Saturated(int64_t{originX} + row.X), y = Saturated(int64_t{originY} + row.Y);
    const TQxFrameGeometry* geometry = LookAt(view.Dpi).Geometry;
    if (!view.CanScroll(part, menu.ItemCount())) {
        PaintFrameFaded(up ? FrameNormalScrollUp : FrameNormalScrollDown, x, y, row.Width, row.Height, graphics,
                        kDimmedScrollRowAlpha, geometry);
        return;
    }
    const bool lit = highlight == part;
    PaintFrame(up ? (lit ? FrameHighlightedScrollUp : FrameNormalScrollUp)
                  : (lit ? FrameHighlightedScrollDown : FrameNormalScrollDown),
               x, y, row.Width, row.Height, graphics, geometry);
}

void TQxMenuEngine::DrawItemText(GpGraphics* graphics, const std::wstring& text, int length, bool highlighted,
                                 const RectF& rect) const {
    DrawCaption(graphics, LookAt(QxSkinDpi), text, length, highlighted, rect);
}

void TQxMenuEngine::DrawCaption(GpGraphics* graphics, const TLook& look, const std::wstring& text, int length,
                                bool highlighted, const RectF& rect) const {
    length = std::min(std::max(length, 0), static_cast<int>(text.size()));
    GpSolidFill* brush = highlighted ? HighlightedTextBrush.Get() : NormalTextBrush.Get();
    if (look.Metrics.TextShadowWidth <= 0) {
        GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
        if (look.Font && brush)
            GdipDrawString(graphics, text.c_str(), length, look.Font, &rect, StringFormat.Get(), brush);
        return;
    }

    // The shadow is the glyphs' outline, stroked and shifted, under the unshifted glyphs.
    // Whichever step fails, the graphics is left with the identity transform and no smoothing.
    struct TShadowEnd {
        GpGraphics* graphics;
        ~TShadowEnd() {
            GdipResetWorldTransform(graphics);
            GdipSetSmoothingMode(graphics, SmoothingModeNone);
        }
    } end{graphics};
    GpPen* pen = highlighted ? look.HighlightedShadowPen : look.NormalShadowPen;
    TQxGpPath path = QxCreatePath();
    if (!path || !FontFamily ||
        GdipAddPathString(path.Get(), text.c_str(), length, FontFamily.Get(), FontStyle,
                          static_cast<REAL>(look.Metrics.FontSize), &rect, StringFormat.Get()) != Ok)
        return;
    GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
    GdipResetWorldTransform(graphics);
    if (GdipTranslateWorldTransform(graphics, static_cast<REAL>(look.Metrics.TextShadowOffsetX),
                                    static_cast<REAL>(look.Metrics.TextShadowOffsetY), MatrixOrderPrepend) == Ok &&
        pen)
        GdipDrawPath(graphics, pen, path.Get());
    GdipResetWorldTransform(graphics);
    if (brush) GdipFillPath(graphics, brush, path.Get());
}

int TQxMenuEngine::HitTest(int32_t x, int32_t y, const TQxMenu& menu, const TQxMenuView& view) const {
    if (view.HasScrollRows && Holds(view.ScrollUpBounds, x, y)) return QxHitScrollUp;
    if (view.HasScrollRows && Holds(view.ScrollDownBounds, x, y)) return QxHitScrollDown;
    int64_t shiftedY = int64_t{y} + ScrollShift(view);
    // While the menu scrolls, the margins beside its arrows lie over entries scrolled out of
    // sight: only the rows it shows can be hit.
    int first = 0;
    int end = menu.ItemCount();
    if (view.HasScrollRows) {
        first = std::max(view.FirstVisible, 0);
        end = static_cast<int>(std::min<int64_t>(end, int64_t{first} + std::max(view.VisibleCount, 0)));
    }
    for (int i = first; i < end; ++i) {
        if (menu.Items(i)->Selectable() && Holds(view.Row(i), x, shiftedY)) return i;
    }
    return QxHitNothing;
}

void TQxMenuEngine::MenuHotSpot(int backgroundIndex, const TQxMenuView& view, int32_t& x, int32_t& y) const {
    int index = backgroundIndex & 0x7F;
    if (index >= QxBackgroundCount) return;
    const TQxMenuBackground bg = LookAt(view.Dpi).Metrics.Backgrounds[static_cast<size_t>(index)];
    const int32_t fromRight = Saturated(int64_t{view.Width} - bg.HotSpotX);
    const int32_t fromBottom = Saturated(int64_t{view.Height} - bg.HotSpotY);
    switch (bg.Corner) {
        case 0: case 4: x = bg.HotSpotX; y = bg.HotSpotY;  break;
        case 1: case 6: x = bg.HotSpotX; y = fromBottom;   break;
        case 2: case 5: x = fromRight;   y = bg.HotSpotY;  break;
        case 3: case 7: x = fromRight;   y = fromBottom;   break;
        default: break;
    }
}

POINT TQxMenuEngine::SubmenuAnchor(const TQxMenuView& view, int entryIndex) const {
    const TQxBounds b = view.Row(entryIndex);
    return POINT{Saturated(int64_t{b.X} + b.Width), Saturated(int64_t{b.Y} + b.Height / 2 - ScrollShift(view))};
}

// Menu layout and painting: how a menu of the configuration becomes rows of a skinned
// picture, and which row a point of that picture hits.
#include "QxMenuEngine.h"

#include "QxMenuImages.h"
#include "QxMenus.h"

#include <cmath>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

bool Holds(const TQxBounds& r, int32_t x, int32_t y) {
    return r.X <= x && x < r.X + r.Width && r.Y <= y && y < r.Y + r.Height;
}

TQxBounds Row(const TQxMenuBackground& bg, const TQxMenu& menu, int32_t itemHeight, int row) {
    return {bg.MarginLeft, bg.MarginTop + row * itemHeight, menu.Width - bg.MarginLeft - bg.MarginRight, itemHeight};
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
    width = static_cast<int32_t>(std::ceil(box.Width));
    return true;
}

// Neither hit nor painted as an entry.
bool IsSeparator(const TQxMenuItem& item) { return item.Kind == KindSeparator; }

bool OpensMenu(const TQxMenuItem& item) { return item.Kind == KindSubmenu || item.Kind == KindFolder; }

}  // namespace

const TQxMenuBackground& TQxMenuEngine::BackgroundAt(int index) const {
    // An index outside the nine names no background; the menu is then laid out without
    // margins and painted without a background frame.
    static const TQxMenuBackground none = [] {
        TQxMenuBackground bg;
        bg.Frame = -1;
        return bg;
    }();
    return index >= 0 && index < QxBackgroundCount ? Backgrounds[static_cast<size_t>(index)] : none;
}

int32_t TQxMenuEngine::ScrollShift(const TQxMenu& menu) const {
    return menu.HasScrollRows ? ItemHeight * menu.FirstVisible - ItemHeight : 0;
}

int32_t TQxMenuEngine::CaptionWidth(GpGraphics* graphics, const std::wstring& caption) const {
    TQxCaptionFont font{FontName, FontSize, FontStyle};
    if (!(font == captionFont_)) {
        captionFont_ = font;
        captionWidths_.clear();
        captionMeasuringFont_.Reset();
    }
    auto known = captionWidths_.find(caption);
    if (known != captionWidths_.end()) return known->second;
    if (!captionMeasuringFont_)
        captionMeasuringFont_ = QxCreateFontWithFallback(FontName, static_cast<float>(FontSize), FontStyle);
    int32_t width = 0;
    if (!MeasureCaption(graphics, captionMeasuringFont_.Get(), caption, width)) return 0;
    if (captionWidths_.size() >= kMostCaptionWidths) captionWidths_.clear();
    captionWidths_.emplace(caption, width);
    return width;
}

void TQxMenuEngine::LayoutMenu(GpGraphics* graphics, int backgroundIndex, TQxMenu& menu) const {
    const TQxMenuBackground& bg = BackgroundAt(backgroundIndex);
    menu.HasScrollRows = false;
    menu.VisibleCount = 0;
    menu.FirstVisible = 0;

    int32_t textWidth = 0;
    for (int i = 0; i < menu.ItemCount(); ++i) {
        const TQxMenuItem& item = *menu.Items(i);
        if (!IsSeparator(item)) textWidth = std::max(textWidth, CaptionWidth(graphics, item.Name));
    }

    menu.Width = ImageBorderLeft + textWidth + ImageSize + TextBorderLeft + TextBorderRight + bg.MarginLeft +
                 bg.MarginRight;
    menu.Height = bg.MarginTop + bg.MarginBottom;
    for (int i = 0; i < menu.ItemCount(); ++i) {
        if (menu.VisibleCount >= MaxVisibleItems) {
            menu.HasScrollRows = true;
            menu.Height += 2 * ItemHeight;
            break;
        }
        menu.Height += ItemHeight;
        ++menu.VisibleCount;
    }
    FitFrameSize(bg.Frame, menu.Width, menu.Height);

    for (int i = 0; i < menu.ItemCount(); ++i) menu.Items(i)->Bounds = Row(bg, menu, ItemHeight, i);
    if (menu.HasScrollRows) {
        menu.ScrollUpBounds = Row(bg, menu, ItemHeight, 0);
        menu.ScrollDownBounds = Row(bg, menu, ItemHeight, menu.VisibleCount + 1);
    }
}

void TQxMenuEngine::PaintMenu(GpGraphics* graphics, int backgroundIndex, const TQxMenu& menu, int highlight,
                              int32_t originX, int32_t originY) const {
    PaintFrame(BackgroundAt(backgroundIndex).Frame, originX, originY, menu.Width, menu.Height, graphics);

    if (menu.HasScrollRows) {
        const TQxBounds& up = menu.ScrollUpBounds;
        PaintFrame(highlight == QxHitScrollUp ? FrameHighlightedScrollUp : FrameNormalScrollUp, originX + up.X,
                   originY + up.Y, up.Width, up.Height, graphics);
    }

    int32_t shift = ScrollShift(menu);
    int last = std::min(menu.FirstVisible + menu.VisibleCount, menu.ItemCount());
    for (int i = std::max(menu.FirstVisible, 0); i < last; ++i) {
        const TQxMenuItem& item = *menu.Items(i);
        TQxBounds r = item.Bounds;
        r.X += originX;
        r.Y += originY - shift;
        if (IsSeparator(item)) {
            PaintFrame(FrameSeparator, r.X, r.Y, r.Width, r.Height, graphics);
        } else {
            bool highlighted = i == highlight;
            int frame = highlighted ? (OpensMenu(item) ? FrameHighlightedSubItem : FrameHighlightedItem)
                                    : (OpensMenu(item) ? FrameNormalSubItem : FrameNormalItem);
            PaintFrame(frame, r.X, r.Y, r.Width, r.Height, graphics);
            GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
            RectF text(static_cast<REAL>(r.X + ImageBorderLeft + ImageSize + TextBorderLeft), static_cast<REAL>(r.Y),
                       static_cast<REAL>(r.Width), static_cast<REAL>(r.Height));
            DrawItemText(graphics, item.Name, static_cast<int>(item.Name.size()), highlighted, text);
        }
        if (item.Image && item.Image->Bitmap()) {
            GpBitmap* bitmap = item.Image->Bitmap();
            // The half pixel is kept: an odd difference centres the image between two rows of pixels.
            GdipDrawImageRectRect(graphics, bitmap, static_cast<REAL>(r.X + ImageBorderLeft),
                                  static_cast<REAL>(r.Y) + static_cast<REAL>(r.Height - ImageSize) / 2.0f,
                                  static_cast<REAL>(ImageSize), static_cast<REAL>(ImageSize), 0, 0,
                                  static_cast<REAL>(QxImageWidth(bitmap)), static_cast<REAL>(QxImageHeight(bitmap)),
                                  UnitPixel, nullptr, nullptr, nullptr);
        }
    }

    if (menu.HasScrollRows) {
        const TQxBounds& down = menu.ScrollDownBounds;
        PaintFrame(highlight == QxHitScrollDown ? FrameHighlightedScrollDown : FrameNormalScrollDown,
                   originX + down.X, originY + down.Y, down.Width, down.Height, graphics);
    }
}

void TQxMenuEngine::DrawItemText(GpGraphics* graphics, const std::wstring& text, int length, bool highlighted,
                                 const RectF& rect) const {
    length = std::min(std::max(length, 0), static_cast<int>(text.size()));
    GpSolidFill* brush = highlighted ? HighlightedTextBrush.Get() : NormalTextBrush.Get();
    if (TextShadowWidth <= 0) {
        GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
        if (Font && brush) GdipDrawString(graphics, text.c_str(), length, Font.Get(), &rect, StringFormat.Get(), brush);
        return;
    }

    // The shadow is the glyphs' outline, stroked and shifted, under the unshifted glyphs.
    GpPen* pen = highlighted ? HighlightedShadowPen.Get() : NormalShadowPen.Get();
    TQxGpPath path = QxCreatePath();
    if (path && FontFamily &&
        GdipAddPathString(path.Get(), text.c_str(), length, FontFamily.Get(), FontStyle, static_cast<REAL>(FontSize),
                          &rect, StringFormat.Get()) == Ok) {
        GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
        GdipResetWorldTransform(graphics);
        GdipTranslateWorldTransform(graphics, static_cast<REAL>(TextShadowOffsetX), static_cast<REAL>(TextShadowOffsetY),
                                    MatrixOrderPrepend);
        if (pen) GdipDrawPath(graphics, pen, path.Get());
        GdipResetWorldTransform(graphics);
        if (brush) GdipFillPath(graphics, brush, path.Get());
    }
    GdipSetSmoothingMode(graphics, SmoothingModeNone);
}

int TQxMenuEngine::HitTest(int32_t x, int32_t y, const TQxMenu& menu) const {
    if (menu.HasScrollRows && Holds(menu.ScrollUpBounds, x, y)) return QxHitScrollUp;
    if (menu.HasScrollRows && Holds(menu.ScrollDownBounds, x, y)) return QxHitScrollDown;
    y += ScrollShift(menu);
    for (int i = 0; i < menu.ItemCount(); ++i) {
        const TQxMenuItem& item = *menu.Items(i);
        if (!IsSeparator(item) && Holds(item.Bounds, x, y)) return i;
    }
    return QxHitNothing;
}

void TQxMenuEngine::MenuHotSpot(int backgroundIndex, const TQxMenu& menu, int32_t& x, int32_t& y) const {
    int index = backgroundIndex & 0x7F;
    if (index >= QxBackgroundCount) return;
    const TQxMenuBackground& bg = Backgrounds[static_cast<size_t>(index)];
    switch (bg.Corner) {
        case 0: case 4: x = bg.HotSpotX;              y = bg.HotSpotY;               break;
        case 1: case 6: x = bg.HotSpotX;              y = menu.Height - bg.HotSpotY; break;
        case 2: case 5: x = menu.Width - bg.HotSpotX; y = bg.HotSpotY;               break;
        case 3: case 7: x = menu.Width - bg.HotSpotX; y = menu.Height - bg.HotSpotY; break;
        default: break;
    }
}

POINT TQxMenuEngine::SubmenuAnchor(const TQxMenu& menu, int entryIndex) const {
    const TQxBounds& b = menu.Items(entryIndex)->Bounds;
    return POINT{b.X + b.Width, b.Y + b.Height / 2 - ScrollShift(menu)};
}

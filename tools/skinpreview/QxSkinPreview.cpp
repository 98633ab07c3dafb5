// Skin preview: draws every background of a menu skin with its pointer and a dock icon at
// its hot spot, a cascade of menus, a scrolling menu and each row frame, into one PNG.
//   QxSkinPreview.exe <skin .ini> <picture .png>
// Rows are laid out and painted the way the docklet's menus are: the background frame over
// the whole menu, each row's frame, the item image column and the caption with its shadow.
#include "QxGdiPlus.h"
#include "QxMenuEngine.h"
#include "QxError.h"
#include "QxWin32.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

enum class RowKind { Item, SubItem, Separator, ScrollUp, ScrollDown };

struct Row {
    RowKind kind;
    std::wstring caption;
    bool highlighted = false;
    ARGB imageColor = 0;
};

const int kCanvasWidth = 1200;
const int kCanvasHeight = 820;

// ---------------------------------------------------------------------------------------
// Drawing helpers

void FillRect(GpGraphics* g, ARGB color, REAL x, REAL y, REAL w, REAL h) {
    TQxGpSolidBrush brush = QxCreateSolidBrush(color);
    GdipFillRectangle(g, brush.Get(), x, y, w, h);
}

TQxGpPath RoundedRectPath(REAL x, REAL y, REAL w, REAL h, REAL r) {
    TQxGpPath path = QxCreatePath();
    REAL d = 2 * r;
    GdipAddPathArc(path.Get(), x, y, d, d, 180, 90);
    GdipAddPathArc(path.Get(), x + w - d, y, d, d, 270, 90);
    GdipAddPathArc(path.Get(), x + w - d, y + h - d, d, d, 0, 90);
    GdipAddPathArc(path.Get(), x, y + h - d, d, d, 90, 90);
    GdipClosePathFigure(path.Get());
    return path;
}

void FillRounded(GpGraphics* g, ARGB color, REAL x, REAL y, REAL w, REAL h, REAL r) {
    TQxGpPath path = RoundedRectPath(x, y, w, h, r);
    TQxGpSolidBrush brush = QxCreateSolidBrush(color);
    GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
    GdipFillPath(g, brush.Get(), path.Get());
    GdipSetSmoothingMode(g, SmoothingModeNone);
}

void Label(GpGraphics* g, const std::wstring& text, REAL x, REAL y, REAL size, ARGB color, int style = 0) {
    TQxGpFont font = QxCreateFontWithFallback(L"Tahoma", size, style);
    TQxGpSolidBrush brush = QxCreateSolidBrush(color);
    RectF layout(x, y, 0, 0);
    GdipSetTextRenderingHint(g, TextRenderingHintAntiAlias);
    GdipDrawString(g, text.c_str(), static_cast<INT>(text.size()), font.Get(), &layout, nullptr, brush.Get());
}

// A dock icon: a rounded square with a lighter upper half.
void DockIcon(GpGraphics* g, REAL cx, REAL cy) {
    const REAL size = 48;
    FillRounded(g, 0x50000000, cx - size / 2 + 1, cy - size / 2 + 3, size, size, 11);
    FillRounded(g, 0xFFF08A24, cx - size / 2, cy - size / 2, size, size, 11);
    FillRounded(g, 0x40FFFFFF, cx - size / 2 + 3, cy - size / 2 + 3, size - 6, size / 2 - 3, 8);
    FillRounded(g, 0xFFFFFFFF, cx - 11, cy - 7, 22, 3, 1.5f);
    FillRounded(g, 0xFFFFFFFF, cx - 11, cy - 1, 22, 3, 1.5f);
    FillRounded(g, 0xFFFFFFFF, cx - 11, cy + 5, 22, 3, 1.5f);
}

// Marks the point the menu window puts on the icon's centre.
void HotSpotMark(GpGraphics* g, REAL x, REAL y) {
    TQxGpPen pen = QxCreateRoundPen(0xE0E0204A, 1.5f);
    GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
    GdipDrawEllipse(g, pen.Get(), x - 4.5f, y - 4.5f, 9, 9);
    GdipSetSmoothingMode(g, SmoothingModeNone);
}

// ---------------------------------------------------------------------------------------
// Menus

class MenuPainter {
public:
    explicit MenuPainter(TQxMenuEngine& engine) : e_(engine) {}

    struct Menu {
        TQxGpBitmap picture;
        int width = 0;
        int height = 0;
        POINT hotSpot{};
        std::vector<RECT> rows;
    };

    Menu Paint(int background, const std::vector<Row>& rows) {
        const TQxMenuBackground& bg = e_.Backgrounds[static_cast<size_t>(background & 0x7F)];
        Menu menu;
        int textWidth = 0;
        {
            TQxGpBitmap scratch = QxCreateSurfaceBitmap(1, 1);
            TQxGpGraphics measure = QxGraphicsOf(scratch.Get());
            for (const Row& row : rows)
                if (row.kind == RowKind::Item || row.kind == RowKind::SubItem)
                    textWidth = std::max(textWidth, MeasureCaption(measure.Get(), row.caption));
        }
        menu.width = e_.ImageBorderLeft + textWidth + e_.ImageSize + e_.TextBorderLeft + e_.TextBorderRight +
                     bg.MarginLeft + bg.MarginRight;
        menu.height = bg.MarginTop + bg.MarginBottom + e_.ItemHeight * static_cast<int>(rows.size());
        e_.FitFrameSize(bg.Frame, menu.width, menu.height);
        menu.picture = QxCreateSurfaceBitmap(menu.width, menu.height);
        TQxGpGraphics g = QxGraphicsOf(menu.picture.Get());
        e_.PaintFrame(bg.Frame, 0, 0, menu.width, menu.height, g.Get());
        for (size_t r = 0; r < rows.size(); ++r) {
            RECT rect{bg.MarginLeft, bg.MarginTop + static_cast<LONG>(r) * e_.ItemHeight,
                      menu.width - bg.MarginRight, bg.MarginTop + static_cast<LONG>(r + 1) * e_.ItemHeight};
            menu.rows.push_back(rect);
            PaintRow(g.Get(), rows[r], rect);
        }
        g.Reset();
        menu.hotSpot = HotSpot(bg, menu.width, menu.height);
        ApplyTransparency(menu.picture.Get());
        return menu;
    }

private:
    int MeasureCaption(GpGraphics* g, const std::wstring& text) {
        TQxGpFont font = QxCreateFontWithFallback(e_.FontName, static_cast<REAL>(e_.FontSize), e_.FontStyle);
        RectF layout(0, 0, 0, 0);
        RectF box;
        GdipMeasureString(g, text.c_str(), static_cast<INT>(text.size()), font.Get(), &layout, nullptr, &box, nullptr,
                          nullptr);
        return static_cast<int>(std::ceil(box.Width));
    }

    void PaintRow(GpGraphics* g, const Row& row, const RECT& r) {
        int32_t x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
        switch (row.kind) {
            case RowKind::Separator: e_.PaintFrame(e_.FrameSeparator, x, y, w, h, g); return;
            case RowKind::ScrollUp:
                e_.PaintFrame(row.highlighted ? e_.FrameHighlightedScrollUp : e_.FrameNormalScrollUp, x, y, w, h, g);
                return;
            case RowKind::ScrollDown:
                e_.PaintFrame(row.highlighted ? e_.FrameHighlightedScrollDown : e_.FrameNormalScrollDown, x, y, w, h,
                              g);
                return;
            case RowKind::Item:
            case RowKind::SubItem: break;
        }
        bool sub = row.kind == RowKind::SubItem;
        int frame = row.highlighted ? (sub ? e_.FrameHighlightedSubItem : e_.FrameHighlightedItem)
                                    : (sub ? e_.FrameNormalSubItem : e_.FrameNormalItem);
        e_.PaintFrame(frame, x, y, w, h, g);
        GdipSetTextRenderingHint(g, TextRenderingHintAntiAlias);
        RectF text(static_cast<REAL>(x + e_.ImageBorderLeft + e_.ImageSize + e_.TextBorderLeft), static_cast<REAL>(y),
                   static_cast<REAL>(w), static_cast<REAL>(h));
        DrawCaption(g, row.caption, row.highlighted, text);
        if (row.imageColor) {
            REAL ix = static_cast<REAL>(x + e_.ImageBorderLeft);
            REAL iy = static_cast<REAL>(y) + (h - e_.ImageSize) / 2.0f;
            REAL s = static_cast<REAL>(e_.ImageSize);
            FillRounded(g, row.imageColor, ix, iy, s, s, 3);
            FillRounded(g, 0x55FFFFFF, ix + 2, iy + 2, s - 4, s / 2 - 2, 2);
        }
    }

    // The caption with its shadow: the glyph outline stroked and shifted under the filled glyphs.
    void DrawCaption(GpGraphics* g, const std::wstring& text, bool highlighted, const RectF& rect) {
        GpSolidFill* brush = highlighted ? e_.HighlightedTextBrush.Get() : e_.NormalTextBrush.Get();
        if (e_.TextShadowWidth <= 0) {
            GdipDrawString(g, text.c_str(), static_cast<INT>(text.size()), e_.Font.Get(), &rect,
                           e_.StringFormat.Get(), brush);
            return;
        }
        TQxGpPath path = QxCreatePath();
        GdipAddPathString(path.Get(), text.c_str(), static_cast<INT>(text.size()), e_.FontFamily.Get(), e_.FontStyle,
                          static_cast<REAL>(e_.FontSize), &rect, e_.StringFormat.Get());
        GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
        GdipResetWorldTransform(g);
        GdipTranslateWorldTransform(g, static_cast<REAL>(e_.TextShadowOffsetX), static_cast<REAL>(e_.TextShadowOffsetY),
                                    MatrixOrderPrepend);
        GdipDrawPath(g, highlighted ? e_.HighlightedShadowPen.Get() : e_.NormalShadowPen.Get(), path.Get());
        GdipResetWorldTransform(g);
        GdipFillPath(g, brush, path.Get());
        GdipSetSmoothingMode(g, SmoothingModeNone);
    }

    static POINT HotSpot(const TQxMenuBackground& bg, int width, int height) {
        switch (bg.Corner) {
            case 1: case 6: return {bg.HotSpotX, height - bg.HotSpotY};
            case 2: case 5: return {width - bg.HotSpotX, bg.HotSpotY};
            case 3: case 7: return {width - bg.HotSpotX, height - bg.HotSpotY};
            default: return {bg.HotSpotX, bg.HotSpotY};
        }
    }

    // The windows put menus on screen with the skin's constant alpha; do the same here.
    void ApplyTransparency(GpBitmap* picture) {
        UINT alpha = static_cast<UINT>(e_.Transparency) & 0xFF;
        if (alpha == 255) return;
        int w = QxImageWidth(picture), h = QxImageHeight(picture);
        Rect rect(0, 0, w, h);
        BitmapData data{};
        if (GdipBitmapLockBits(picture, &rect, ImageLockModeRead | ImageLockModeWrite, QxSurfaceFormat, &data) != Ok)
            return;
        for (int y = 0; y < h; ++y) {
            BYTE* p = static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
            for (int i = 0; i < w * 4; ++i) p[i] = static_cast<BYTE>(p[i] * alpha / 255);
        }
        GdipBitmapUnlockBits(picture, &data);
    }

    TQxMenuEngine& e_;
};

void Place(GpGraphics* canvas, const MenuPainter::Menu& menu, int left, int top) {
    GdipDrawImageRectI(canvas, menu.picture.Get(), left, top, menu.width, menu.height);
}

// ---------------------------------------------------------------------------------------
// The picture

const ARGB kImageColors[] = {0xFF3B82F6, 0xFF10B981, 0xFFF59E0B, 0xFFEF4444, 0xFF8B5CF6, 0xFF06B6D4, 0xFF64748B};

std::vector<Row> SmallMenu(int variant) {
    return {
        {RowKind::Item, L"\x6211\x7684\x7535\x8111", variant % 3 == 0, kImageColors[variant % 7]},
        {RowKind::SubItem, L"\x6587\x6863 Documents", variant % 3 == 1, kImageColors[(variant + 1) % 7]},
        {RowKind::Separator, L""},
        {RowKind::Item, L"\x63A7\x5236\x9762\x677F", variant % 3 == 2, kImageColors[(variant + 2) % 7]},
    };
}

void Backdrop(GpGraphics* g) {
    // A soft desktop-like gradient, so translucent pixels show what lies behind them.
    const int top[3] = {0x5B, 0x7C, 0x99};
    const int bottom[3] = {0x2E, 0x4A, 0x63};
    for (int y = 0; y < kCanvasHeight; y += 2) {
        double t = static_cast<double>(y) / kCanvasHeight;
        ARGB c = 0xFF000000;
        for (int k = 0; k < 3; ++k) c |= static_cast<ARGB>(top[k] + (bottom[k] - top[k]) * t) << (16 - 8 * k);
        FillRect(g, c, 0, static_cast<REAL>(y), kCanvasWidth, 2);
    }
    // A few shapes behind the menus.
    FillRounded(g, 0x30FFFFFF, 300, 560, 240, 240, 120);
    FillRounded(g, 0x22FFD080, 820, 500, 300, 300, 150);
}

void PointerGallery(GpGraphics* g, MenuPainter& painter) {
    const int cellWidth = 290, cellHeight = 230, originY = 60;
    for (int i = 0; i < 8; ++i) {
        int cellX = 10 + (i % 4) * cellWidth;
        int cellY = originY + (i / 4) * cellHeight;
        MenuPainter::Menu menu = painter.Paint(i, SmallMenu(i));
        // The icon sits beyond the pointer: left of the menu for 0, 1; right for 2, 3; above
        // for 4, 5; below for 6, 7.
        int left = cellX + (i == 0 || i == 1 ? 60 : i == 2 || i == 3 ? cellWidth - 60 - menu.width : 40);
        int top = cellY + (i == 4 || i == 5 ? 52 : i == 6 || i == 7 ? cellHeight - 52 - menu.height : 28);
        if (i == 5 || i == 7) left = cellX + cellWidth - 30 - menu.width;
        if (i == 1 || i == 3) top = cellY + cellHeight - 30 - menu.height;
        REAL iconX = static_cast<REAL>(left + menu.hotSpot.x), iconY = static_cast<REAL>(top + menu.hotSpot.y);
        DockIcon(g, iconX, iconY);
        Place(g, menu, left, top);
        HotSpotMark(g, iconX, iconY);
        Label(g, std::to_wstring(i) + L"  " + TQxMenuEngine::BackgroundName(i), static_cast<REAL>(cellX + 8),
              static_cast<REAL>(cellY + 4), 12, 0xDDFFFFFF, FontStyleBold);
    }
}

void CascadeAndScrolling(GpGraphics* g, MenuPainter& painter, const TQxMenuEngine& engine) {
    const int top = 540;
    Label(g, L"Bottom Left menu with a submenu (Normal)", 30, top - 28, 12, 0xDDFFFFFF, FontStyleBold);
    std::vector<Row> parent = {
        {RowKind::Item, L"\x6211\x7684\x7535\x8111  This PC", false, kImageColors[0]},
        {RowKind::Item, L"\x6587\x6863  Documents", false, kImageColors[1]},
        {RowKind::Separator, L""},
        {RowKind::SubItem, L"\x7A0B\x5E8F  Programs", true, kImageColors[2]},
        {RowKind::SubItem, L"\x6700\x8FD1\x6587\x4EF6  Recent", false, kImageColors[3]},
        {RowKind::Item, L"\x56DE\x6536\x7AD9  Recycle Bin", false, kImageColors[6]},
    };
    MenuPainter::Menu menu = painter.Paint(6, parent);
    int left = 40, menuTop = top - 10;
    int iconX = left + menu.hotSpot.x, iconY = menuTop + menu.hotSpot.y;
    DockIcon(g, static_cast<REAL>(iconX), static_cast<REAL>(iconY));
    Place(g, menu, left, menuTop);
    // The submenu opens at the middle of the highlighted row's right edge.
    const RECT& row = menu.rows[3];
    int anchorX = left + row.right, anchorY = menuTop + (row.top + row.bottom) / 2;
    std::vector<Row> sub = {
        {RowKind::SubItem, L"\x9644\x4EF6  Accessories", false, kImageColors[4]},
        {RowKind::Item, L"\x8BB0\x4E8B\x672C  Notepad", true, kImageColors[5]},
        {RowKind::Item, L"\x753B\x56FE  Paint", false, kImageColors[0]},
        {RowKind::Item, L"\x8BA1\x7B97\x5668  Calculator", false, kImageColors[1]},
    };
    MenuPainter::Menu submenu = painter.Paint(QxBackgroundNormal, sub);
    Place(g, submenu, anchorX - submenu.hotSpot.x, anchorY - submenu.hotSpot.y);

    Label(g, L"Long menu with scroll rows", 690, top - 28, 12, 0xDDFFFFFF, FontStyleBold);
    std::vector<Row> scrolling = {{RowKind::ScrollUp, L""}};
    const wchar_t* names[] = {L"\x4E00\x6708  January", L"\x4E8C\x6708  February", L"\x4E09\x6708  March",
                              L"\x56DB\x6708  April", L"\x4E94\x6708  May", L"\x516D\x6708  June"};
    for (int i = 0; i < 6; ++i) scrolling.push_back({RowKind::Item, names[i], false, kImageColors[i]});
    scrolling.push_back({RowKind::ScrollDown, L"", true});
    MenuPainter::Menu long_ = painter.Paint(QxBackgroundNormal, scrolling);
    Place(g, long_, 690, top - 10);
    (void)engine;
}

void FrameGallery(GpGraphics* g, MenuPainter& painter) {
    const int left = 930, top = 540;
    Label(g, L"Row frames", static_cast<REAL>(left + 10), top - 28, 12, 0xDDFFFFFF, FontStyleBold);
    std::vector<Row> rows = {
        {RowKind::Item, L"Normal Item \x666E\x901A"},
        {RowKind::SubItem, L"Normal Sub Item"},
        {RowKind::Item, L"Highlighted Item", true},
        {RowKind::SubItem, L"Highlighted Sub", true},
        {RowKind::Separator, L""},
        {RowKind::ScrollUp, L""},
        {RowKind::ScrollUp, L"", true},
        {RowKind::ScrollDown, L""},
        {RowKind::ScrollDown, L"", true},
    };
    MenuPainter::Menu menu = painter.Paint(QxBackgroundNormal, rows);
    Place(g, menu, left, top - 10);
}

int Run(const std::wstring& skin, const std::wstring& output) {
    TQxMenuEngine engine;
    engine.LoadSkin(skin);
    TQxGpBitmap canvas = QxCreateSurfaceBitmap(kCanvasWidth, kCanvasHeight);
    {
        TQxGpGraphics g = QxGraphicsOf(canvas.Get());
        if (!g) throw EQxError("Cannot draw the preview");
        Backdrop(g.Get());
        std::wstring name = skin.substr(skin.find_last_of(L"\\/") + 1);
        Label(g.Get(), name + L"  \x2014  Qx Menu skin preview", 14, 14, 18, 0xFFFFFFFF, FontStyleBold);
        MenuPainter painter(engine);
        PointerGallery(g.Get(), painter);
        CascadeAndScrolling(g.Get(), painter, engine);
        FrameGallery(g.Get(), painter);
    }
    if (!QxSaveImageAsPng(canvas.Get(), output)) throw EQxError("Cannot write " + WideToAnsi(output));
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: QxSkinPreview <skin .ini> <picture .png>\n");
        return 2;
    }
    int result = 1;
    try {
        result = Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "QxSkinPreview: %s\n", e.what());
    }
    QxGdiPlusShutdown();
    return result;
}

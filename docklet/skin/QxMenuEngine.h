#pragma once
// The menu engine: a skin plus the look of the menus (row height, transparency, the nine
// backgrounds, the frames of items, separators and scroll rows, the caption font, colours
// and shadow) and the drawing objects the menu painting uses.
#include "QxMenuScale.h"
#include "QxSkinEngine.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

// Background indices: where the menu opens relative to its dock icon; submenus use Normal.
enum : int {
    QxBackgroundLeftTop = 0,
    QxBackgroundLeftBottom = 1,
    QxBackgroundRightTop = 2,
    QxBackgroundRightBottom = 3,
    QxBackgroundTopLeft = 4,
    QxBackgroundTopRight = 5,
    QxBackgroundBottomLeft = 6,
    QxBackgroundBottomRight = 7,
    QxBackgroundNormal = 8,
    QxBackgroundCount = 9
};

// What a point of a menu hits: an entry index (0 or more), or one of these.
enum TQxHitCode : int { QxHitNothing = -1, QxHitScrollUp = -2, QxHitScrollDown = -3 };

class TQxMenu;
struct TQxMenuView;

// The ranges a skin's menu numbers are held to when it loads. Real skins use a few pixels
// to a few dozen of each; beyond these a number can only stall the dock (an entry picture
// thousands of pixels square is made for every entry) or overflow the layout's sums.
struct TQxMenuLimits {
    static constexpr int32_t MaxImageSize = 256;     // "Image Size": 0 to 256
    static constexpr int32_t MaxSpacing = 1024;      // margins, "Image Border Left", "Text Borders": 0 to 1024
    static constexpr int32_t MaxHotSpot = 16384;     // hot spots: -16384 to 16384
    static constexpr int32_t MaxFontSize = 256;      // the font's size: 0 to 256 pixels
    static constexpr int32_t MaxShadowWidth = 64;    // "Text Shadow Width": at most 64 (0 or below: no shadow)
    // A laid-out menu is at most this wide and high: the largest surface a menu window makes.
    static constexpr int32_t MaxMenuSize = 16384;
};

// Font style bits.
enum : int { QxFontBold = 1, QxFontItalic = 2 };

class TQxMenuEngine : public TQxSkinEngine {
public:
    TQxMenuEngine();
    ~TQxMenuEngine() override;

    // Remade after every load; empty after Clear.
    TQxGpFontFamily FontFamily;
    TQxGpFont Font;
    TQxGpStringFormat StringFormat;
    TQxGpSolidBrush NormalTextBrush;
    TQxGpSolidBrush HighlightedTextBrush;
    TQxGpPen NormalShadowPen;
    TQxGpPen HighlightedShadowPen;

    int32_t ItemHeight = 0;
    // Rows of items a menu shows before it scrolls, from the screen height at library load
    // (at 96 DPI).
    int32_t MaxVisibleItems = 0;
    int32_t Transparency = 0;
    int32_t ImageBorderLeft = 0;
    int32_t ImageSize = 0;
    std::wstring FontName;
    int32_t FontSize = 0;
    int32_t FontStyle = 0;
    ARGB NormalTextColor = 0xFF000000;
    ARGB HighlightedTextColor = 0xFFFFFFFF;
    int32_t TextShadowWidth = 0;
    ARGB NormalTextShadowColor = 0;
    ARGB HighlightedTextShadowColor = 0;
    int32_t TextShadowOffsetX = 0;
    int32_t TextShadowOffsetY = 0;
    int32_t TextBorderLeft = 0;
    int32_t TextBorderRight = 0;
    int32_t FrameNormalItem = 0;
    int32_t FrameNormalSubItem = 0;
    int32_t FrameHighlightedItem = 0;
    int32_t FrameHighlightedSubItem = 0;
    int32_t FrameSeparator = 0;
    int32_t FrameNormalScrollUp = 0;
    int32_t FrameNormalScrollDown = 0;
    int32_t FrameHighlightedScrollUp = 0;
    int32_t FrameHighlightedScrollDown = 0;
    std::array<TQxMenuBackground, QxBackgroundCount> Backgrounds{};

    // Raises an error, and so fails the load, when "Item Height" is 0 or below. Holds the
    // image size, the margins, borders, hot spots, font size and shadow width to TQxMenuLimits.
    void LoadFromIni(TQxIni& ini) override;
    void SaveToIni(TQxIni& ini) override;
    // Releases the drawing objects, then the skin. The numbers, colours and names stay.
    void Clear() override;

    // What a layout or a painting at one DPI reads: the skin's numbers scaled for it, the
    // frames' geometry (none at 96 DPI: the skin's own frames) and the caption's font and
    // shadow pens at that size. At 96 DPI it is the fields and drawing objects themselves;
    // for another DPI it is made once, at its first use after a load, and kept until the
    // drawing objects are made again.
    struct TLook {
        TQxMenuMetrics Metrics;
        const TQxFrameGeometry* Geometry = nullptr;
        Gdiplus::GpFont* Font = nullptr;
        Gdiplus::GpPen* NormalShadowPen = nullptr;
        Gdiplus::GpPen* HighlightedShadowPen = nullptr;
    };
    TLook LookAt(int32_t dpi) const;
    // The menu numbers as the fields hold them: the skin's, for 96 DPI.
    TQxMenuMetrics SkinMetrics() const;

    // Remakes the fonts, string format, brushes and pens from the fields. Missing families
    // fall back to the generic sans-serif family, the FontFamily as well as the Font, so
    // that captions drawn through either still show.
    void CreateDrawingObjects();

    // "B" anywhere makes bold, "I" anywhere italic; nothing else counts, case-sensitive.
    static int32_t ParseFontStyle(const std::wstring& letters);
    static std::wstring FontStyleLetters(int32_t style);
    // The rows a screen of that height shows before a menu scrolls; rows of no height raise.
    static int32_t VisibleItemsFor(int32_t screenHeight, int32_t itemHeight);

    // The key names of the nine backgrounds, "Background " + name.
    static const wchar_t* BackgroundName(int index);

    // Menu layout and painting (QxMenuLayout.cpp): a menu's entries laid out give a view,
    // which the window that shows the menu keeps and the rest reads. The graphics of
    // LayoutMenu only measures. A menu's width and height are at most TQxMenuLimits::MaxMenuSize.
    // Without a row limit, the one the primary screen gives (MaxVisibleItems). A menu whose
    // captions would make it wider than maxWidth is made that wide (or as wide as its frame
    // must be), and the captions that do not fit end in an ellipsis. The view is laid out for
    // `dpi` (LookAt) and keeps it: painting, hit testing and hot spots follow it.
    TQxMenuView LayoutMenu(Gdiplus::GpGraphics* graphics, int backgroundIndex, const TQxMenu& menu) const;
    TQxMenuView LayoutMenu(Gdiplus::GpGraphics* graphics, int backgroundIndex, const TQxMenu& menu,
                           int32_t maxVisibleItems, int32_t maxWidth = TQxMenuLimits::MaxMenuSize,
                           int32_t dpi = QxSkinDpi) const;
    // Draws a laid-out menu with its top-left corner at the origin; highlight is a hit code.
    void PaintMenu(Gdiplus::GpGraphics* graphics, int backgroundIndex, const TQxMenu& menu, const TQxMenuView& view,
                   int highlight, int32_t originX, int32_t originY) const;
    // The same, limited to what can reach the band from `top` to `bottom` (as drawn, origin
    // included): the background and every row whose frame, caption or picture may fall in it.
    // With the band as the clip, the band ends up as a whole painting leaves it.
    void PaintMenuBand(Gdiplus::GpGraphics* graphics, int backgroundIndex, const TQxMenu& menu,
                       const TQxMenuView& view, int highlight, int32_t originX, int32_t originY, int32_t top,
                       int32_t bottom) const;
    void DrawItemText(Gdiplus::GpGraphics* graphics, const std::wstring& text, int length, bool highlighted,
                      const Gdiplus::RectF& rect) const;
    // The hit code of a point in menu coordinates.
    int HitTest(int32_t x, int32_t y, const TQxMenu& menu, const TQxMenuView& view) const;
    // The point of the menu that goes where the menu opens; outputs untouched for a corner
    // code outside 0 to 7.
    void MenuHotSpot(int backgroundIndex, const TQxMenuView& view, int32_t& x, int32_t& y) const;
    // Where an entry's submenu opens: the middle of its right edge as drawn.
    POINT SubmenuAnchor(const TQxMenuView& view, int entryIndex) const;
    // How far entry rows are drawn shifted up while the menu scrolls (0 when it does not).
    int32_t ScrollShift(const TQxMenuView& view) const;

    // How much of a scroll row that cannot scroll further shows (of 255).
    static constexpr int kDimmedScrollRowAlpha = 96;

private:
    struct TScaledLook {
        TQxMenuMetrics Metrics;
        TQxFrameGeometry Geometry;
        TQxGpFont Font;
        TQxGpPen NormalShadowPen;
        TQxGpPen HighlightedShadowPen;
    };
    mutable std::map<int32_t, std::unique_ptr<TScaledLook>> scaledLooks_;

    void DrawCaption(Gdiplus::GpGraphics* graphics, const TLook& look, const std::wstring& text, int length,
                     bool highlighted, const Gdiplus::RectF& rect) const;
    void PaintScrollRow(Gdiplus::GpGraphics* graphics, int part, const TQxMenu& menu, const TQxMenuView& view,
                        int highlight, int32_t originX, int32_t originY) const;
    // The rounded width of a caption in the layout's font, measured once per name and font:
    // reopening a long menu does not measure its captions again. A changed name is a new key;
    // the widths go when the skin or the font changes.
    int32_t CaptionWidth(Gdiplus::GpGraphics* graphics, const std::wstring& caption, int32_t fontSize) const;

    struct TQxCaptionFont {
        std::wstring Name;
        int32_t Size = 0;
        int32_t Style = 0;
        bool operator==(const TQxCaptionFont& other) const {
            return Name == other.Name && Size == other.Size && Style == other.Style;
        }
    };
    mutable TQxCaptionFont captionFont_;
    mutable TQxGpFont captionMeasuringFont_;
    mutable std::unordered_map<std::wstring, int32_t> captionWidths_;

    void ReleaseDrawingObjects();
    void LoadMetrics(TQxIni& ini);
    void LoadBackgrounds(TQxIni& ini);
    void LoadSharedFrames(TQxIni& ini);
    void LoadText(TQxIni& ini);
};

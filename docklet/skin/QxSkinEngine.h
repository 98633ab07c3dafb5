#pragma once
// A skin: one INI file and the skin image beside it. The engine cuts rectangular areas out
// of the image once per load (each with its own bitmap and tiling brush) and keeps frames:
// lists of elements that paint those areas into a rectangle of any size.
#include "QxBounds.h"
#include "QxGdiPlus.h"

#include <cstdint>
#include <string>
#include <vector>

class TQxIni;
struct TQxFrameGeometry;

struct TQxSkinArea : TQxBounds {
    // Both empty when no skin image was loaded, or the area has no usable size.
    TQxGpBitmap Bitmap;
    TQxGpTexture Brush;
};

// Anchor codes of an element edge: start, centre or end of the target's axis, plus the
// offset; any other code puts the edge at coordinate 0.
// The code is kept as the file gives it, so an enum of this type may hold other values.
enum TQxAnchor : uint8_t { QxAnchorStart = 0, QxAnchorCentre = 1, QxAnchorEnd = 2 };
// Modes of an element: natural size from its top-left corner, tiled, stretched.
enum TQxElementMode : uint8_t { QxModeNatural = 0, QxModeTile = 1, QxModeStretch = 2 };

struct TQxSkinElement {
    int32_t Area = -1;
    TQxElementMode Mode = QxModeNatural;
    TQxAnchor LeftAnchor = QxAnchorStart;
    TQxAnchor TopAnchor = QxAnchorStart;
    TQxAnchor RightAnchor = QxAnchorEnd;
    TQxAnchor BottomAnchor = QxAnchorEnd;
    int32_t LeftOffset = 0;
    int32_t TopOffset = 0;
    int32_t RightOffset = 0;
    int32_t BottomOffset = 0;
};

struct TQxSkinFrame {
    int32_t MinWidth = 100;
    int32_t MinHeight = 100;
    int32_t WidthStep = 1;
    int32_t HeightStep = 1;
    std::vector<TQxSkinElement> Elements;
};

// A text style: loaded, kept and saved with the skin for skins that carry one.
struct TQxSkinString {
    ARGB Color = 0;
    ARGB SecondColor = 0;
    int32_t Param1 = 0;
    int32_t Param2 = 0;
    int32_t Param3 = 0;
    int32_t Param4 = 0;
    int32_t Param5 = 0;
    int32_t Param6 = 0;
    bool Flag = false;
    TQxGpSolidBrush ColorBrush;
    // Made only when Param1 and Param2 are both non-zero.
    TQxGpSolidBrush SecondColorBrush;
};

// How much a skin file can ask for. A skin needs a few dozen of each; the bounds keep a
// damaged or hostile file from holding the dock for long or exhausting its memory.
struct TQxSkinLimits {
    static constexpr int32_t MaxStrings = 1024;
    static constexpr int32_t MaxAreas = 1024;
    static constexpr int32_t MaxFrames = 1024;
    static constexpr int32_t MaxElementsPerFrame = 256;
    // Pixels of all area bitmaps of one skin together: 16 MB of premultiplied ARGB, and as
    // much again for the tiling brushes' copies.
    static constexpr int64_t MaxAreaPixels = 4 * 1024 * 1024;
    // How many times over one PaintFrame may cover the surface it paints on. Drawing costs
    // time in proportion to the pixels it covers, and a menu paints a frame for every row:
    // elements past this are skipped, so a frame of hundreds of elements each covering the
    // whole surface cannot stall every repaint. Real frames cover it about once.
    static constexpr int64_t MaxPaintCoverage = 8;
    // Pixels of the skin image as its header declares them; a larger image is not decoded.
    static constexpr int64_t MaxImagePixels = 4096 * 4096;
    // Larger skin files are refused: parsing one could keep the dock busy for seconds. A
    // skin of a hundred frames takes a fraction of this.
    static constexpr int64_t MaxFileBytes = 128 * 1024;
};

class TQxSkinEngine {
public:
    TQxSkinEngine();
    virtual ~TQxSkinEngine();
    TQxSkinEngine(const TQxSkinEngine&) = delete;
    TQxSkinEngine& operator=(const TQxSkinEngine&) = delete;

    std::wstring SkinFolder;
    std::vector<TQxSkinString> SkinStrings;
    std::wstring SkinImageFileName;
    TQxGpBitmap SkinImage;
    std::vector<TQxSkinArea> Areas;
    std::vector<TQxSkinFrame> Frames;

    // Empties the engine and reads the skin file; on any error the engine is left empty and
    // the error goes on to the caller ("No such skin: " + path for a missing file). A skin
    // whose picture is missing or cannot be decoded has failed to load, and its error names
    // the picture.
    void LoadSkin(const std::wstring& fileName);

    // Reads the skin's sections into an empty engine, SkinFolder already set; raises when the
    // skin's picture cannot be loaded.
    virtual void LoadFromIni(TQxIni& ini);
    virtual void SaveToIni(TQxIni& ini);
    // Releases everything loaded; SkinFolder stays.
    virtual void Clear();

    int AddArea(int32_t x, int32_t y, int32_t width, int32_t height);
    int AddFrame();
    int AddElement(int frameIndex);
    int AddSkinString(ARGB color, ARGB secondColor, int32_t param1, int32_t param2, int32_t param3,
                      int32_t param4, int32_t param5, int32_t param6, bool flag);

    int AreaCount() const { return static_cast<int>(Areas.size()); }
    int FrameCount() const { return static_cast<int>(Frames.size()); }
    int ElementCount(int frameIndex) const;
    int SkinStringCount() const { return static_cast<int>(SkinStrings.size()); }

    // Turns the target rectangle into the element's rectangle, in place.
    void ElementRect(int frameIndex, int elementIndex, int32_t& x, int32_t& y, int32_t& width,
                     int32_t& height) const;
    // Paints the frame into the target rectangle. Mode-2 elements leave the graphics with
    // pixel offset mode Half and interpolation NearestNeighbor. Elements that would take the
    // frame past MaxPaintCoverage of the surface are skipped, and so are those off it. With a
    // geometry (this skin's frames scaled for a DPI), its offsets and area sizes are used.
    void PaintFrame(int frameIndex, int32_t x, int32_t y, int32_t width, int32_t height,
                    Gdiplus::GpGraphics* graphics, const TQxFrameGeometry* geometry = nullptr) const;
    // The same, seen through a constant alpha (0 to 255): the frame's own pixels are faded as a
    // whole, then laid over what the graphics holds, as a dimmed control shows.
    void PaintFrameFaded(int frameIndex, int32_t x, int32_t y, int32_t width, int32_t height,
                         Gdiplus::GpGraphics* graphics, int alpha, const TQxFrameGeometry* geometry = nullptr) const;
    // Redraws the skin's area pictures at the geometry's sizes into it, with their tiling
    // brushes; none when they would take more than MaxAreaPixels together.
    void ScaleAreas(TQxFrameGeometry& geometry) const;
    // Raises a size to the frame's minimum and then to whole steps, in place. A step below 1
    // or a frame index that names no frame leaves that part of the size as it is.
    void FitFrameSize(int frameIndex, int32_t& width, int32_t& height,
                      const TQxFrameGeometry* geometry = nullptr) const;

protected:
    const TQxSkinFrame& FrameAt(int frameIndex) const;

private:
    void LoadSkinStrings(TQxIni& ini);
    void LoadSkinImage(TQxIni& ini);
    void LoadAreas(TQxIni& ini);
    void LoadFrames(TQxIni& ini);
    void PaintElement(const TQxSkinElement& element, const TQxSkinArea& area, int32_t naturalWidth,
                      int32_t naturalHeight, int32_t x, int32_t y, int32_t width, int32_t height,
                      Gdiplus::GpGraphics* graphics) const;

    int64_t areaPixels_ = 0;
};

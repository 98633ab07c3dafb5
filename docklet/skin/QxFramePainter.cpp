// Frame painting: where each element of a frame lies in a target rectangle, how it paints
// its area there, and the sizes a frame allows.
#include "QxSkinEngine.h"

#include "QxError.h"
#include "QxMenuScale.h"

#include <algorithm>
#include <climits>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Arithmetic on skin numbers runs in 64 bits and wraps back to 32 like the stored fields,
// so no file value can overflow a signed computation.
int32_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The coordinate an anchor code with its offset gives on an axis with inclusive ends.
int64_t EdgePosition(TQxAnchor anchor, int32_t offset, int64_t start, int64_t end) {
    switch (anchor) {
        case QxAnchorStart: return start + offset;
        case QxAnchorCentre: return (start + end) / 2 + offset;
        case QxAnchorEnd: return end + offset;
        default: return 0;
    }
}

void PlaceElement(const TQxSkinElement& element, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    int64_t left0 = x;
    int64_t right0 = left0 + width - 1;
    int64_t top0 = y;
    int64_t bottom0 = top0 + height - 1;
    int64_t left = EdgePosition(element.LeftAnchor, element.LeftOffset, left0, right0);
    int64_t right = EdgePosition(element.RightAnchor, element.RightOffset, left0, right0);
    int64_t top = EdgePosition(element.TopAnchor, element.TopOffset, top0, bottom0);
    int64_t bottom = EdgePosition(element.BottomAnchor, element.BottomOffset, top0, bottom0);
    x = Wrap32(left);
    y = Wrap32(top);
    width = Wrap32(right - left + 1);
    height = Wrap32(bottom - top + 1);
}

// The smallest multiple of step not below size; sizes past the 32-bit range stay at its top.
int32_t RoundUpToStep(int32_t size, int32_t step) {
    if (step < 1) return size;
    int64_t q = size / step;
    int64_t result = q * step;
    if (result < size) result += step;
    return static_cast<int32_t>(std::min<int64_t>(result, INT32_MAX));
}

// The pixels of a rectangle that lie on the graphics' surface (its visible clip).
int64_t PixelsOnSurface(const Rect& surface, int64_t x, int64_t y, int64_t width, int64_t height) {
    int64_t left = std::max<int64_t>(x, surface.X);
    int64_t top = std::max<int64_t>(y, surface.Y);
    int64_t right = std::min<int64_t>(x + width, int64_t{surface.X} + surface.Width);
    int64_t bottom = std::min<int64_t>(y + height, int64_t{surface.Y} + surface.Height);
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// The frames and area sizes a painting uses: the skin's own, or those of a geometry made from
// them for a DPI.
struct TQxFramesInUse {
    const std::vector<TQxSkinFrame>& frames;
    const TQxFrameGeometry* geometry;
    const std::vector<TQxSkinArea>& areas;

    // The area's picture at the geometry's size where it was made, else the skin's own.
    const TQxSkinArea& Area(size_t areaIndex) const {
        if (geometry && areaIndex < geometry->Areas.size() && geometry->Areas[areaIndex].Bitmap)
            return geometry->Areas[areaIndex];
        return areas[areaIndex];
    }

    void NaturalSize(size_t areaIndex, int32_t& width, int32_t& height) const {
        if (geometry && areaIndex < geometry->AreaSizes.size()) {
            width = geometry->AreaSizes[areaIndex].Width;
            height = geometry->AreaSizes[areaIndex].Height;
        } else {
            width = areas[areaIndex].Width;
            height = areas[areaIndex].Height;
        }
    }
};

}  // namespace

void TQxSkinEngine::ElementRect(int frameIndex, int elementIndex, int32_t& x, int32_t& y, int32_t& width,
                                int32_t& height) const {
    const TQxSkinFrame& frame = FrameAt(frameIndex);
    if (elementIndex < 0 || elementIndex >= static_cast<int>(frame.Elements.size()))
        throw EQxListIndexError(elementIndex);
    PlaceElement(frame.Elements[static_cast<size_t>(elementIndex)], x, y, width, height);
}

void TQxSkinEngine::PaintFrame(int frameIndex, int32_t x, int32_t y, int32_t width, int32_t height,
                               GpGraphics* graphics, const TQxFrameGeometry* geometry) const {
    const TQxFramesInUse use{geometry ? geometry->Frames : Frames, geometry, Areas};
    if (frameIndex < 0 || frameIndex >= static_cast<int>(use.frames.size()) || !graphics) return;
    Rect surface;
    if (GdipGetVisibleClipBoundsI(graphics, &surface) != Ok) return;
    // Drawing costs what it covers: an element is counted by the pixels it paints on the
    // surface, however small its area or large its rectangle.
    int64_t budget = TQxSkinLimits::MaxPaintCoverage * int64_t{surface.Width} * surface.Height;
    for (const TQxSkinElement& element : use.frames[static_cast<size_t>(frameIndex)].Elements) {
        if (element.Area < 0 || element.Area >= AreaCount()) continue;
        const TQxSkinArea& area = use.Area(static_cast<size_t>(element.Area));
        if (!area.Bitmap) continue;
        int32_t naturalWidth = 0, naturalHeight = 0;
        use.NaturalSize(static_cast<size_t>(element.Area), naturalWidth, naturalHeight);
        int32_t ex = x, ey = y, ew = width, eh = height;
        PlaceElement(element, ex, ey, ew, eh);
        int64_t cost = element.Mode == QxModeNatural ? PixelsOnSurface(surface, ex, ey, naturalWidth, naturalHeight)
                                                     : PixelsOnSurface(surface, ex, ey, ew, eh);
        if (cost == 0) continue;  // nothing of it shows
        if (cost > budget) continue;
        budget -= cost;
        PaintElement(element, area, naturalWidth, naturalHeight, x, y, width, height, graphics);
    }
}

// The frame is painted alone on a layer as large as what its elements cover on the surface,
// the layer faded and drawn over the surface: fading element by element would let the
// elements below show through the ones above.
void TQxSkinEngine::PaintFrameFaded(int frameIndex, int32_t x, int32_t y, int32_t width, int32_t height,
                                    GpGraphics* graphics, int alpha, const TQxFrameGeometry* geometry) const {
    if (alpha >= 255) {
        PaintFrame(frameIndex, x, y, width, height, graphics, geometry);
        return;
    }
    const TQxFramesInUse use{geometry ? geometry->Frames : Frames, geometry, Areas};
    if (frameIndex < 0 || frameIndex >= static_cast<int>(use.frames.size()) || !graphics || alpha <= 0) return;
    Rect surface;
    if (GdipGetVisibleClipBoundsI(graphics, &surface) != Ok) return;
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const TQxSkinElement& element : use.frames[static_cast<size_t>(frameIndex)].Elements) {
        if (element.Area < 0 || element.Area >= AreaCount()) continue;
        int32_t ex = x, ey = y, ew = width, eh = height;
        PlaceElement(element, ex, ey, ew, eh);
        if (element.Mode == QxModeNatural) use.NaturalSize(static_cast<size_t>(element.Area), ew, eh);
        left = std::min<int64_t>(left, ex);
        top = std::min<int64_t>(top, ey);
        right = std::max<int64_t>(right, int64_t{ex} + ew);
        bottom = std::max<int64_t>(bottom, int64_t{ey} + eh);
    }
    left = std::max<int64_t>(left, surface.X);
    top = std::max<int64_t>(top, surface.Y);
    right = std::min<int64_t>(right, int64_t{surface.X} + surface.Width);
    bottom = std::min<int64_t>(bottom, int64_t{surface.Y} + surface.Height);
    if (right <= left || bottom <= top) return;
    const int layerWidth = static_cast<int>(right - left), layerHeight = static_cast<int>(bottom - top);
    TQxGpBitmap layer = QxCreateSurfaceBitmap(layerWidth, layerHeight);
    if (!layer) return;
    {
        TQxGpGraphics painter = QxGraphicsOf(layer.Get());
        if (!painter) return;
        // The frame's own coordinates on the layer, so that elements placed at 0 stay there.
        GdipTranslateWorldTransform(painter.Get(), static_cast<REAL>(-left), static_cast<REAL>(-top), MatrixOrderPrepend);
        PaintFrame(frameIndex, x, y, width, height, painter.Get(), geometry);
    }
    QxFadeSurface(layer.Get(), alpha);
    GdipDrawImageRectRectI(graphics, layer.Get(), static_cast<INT>(left), static_cast<INT>(top), layerWidth, layerHeight,
                           0, 0, layerWidth, layerHeight, UnitPixel, nullptr, nullptr, nullptr);
}

void TQxSkinEngine::PaintElement(const TQxSkinElement& element, const TQxSkinArea& area, int32_t naturalWidth,
                                 int32_t naturalHeight, int32_t x, int32_t y, int32_t width, int32_t height,
                                 GpGraphics* graphics) const {
    PlaceElement(element, x, y, width, height);
    switch (element.Mode) {
        case QxModeNatural:
            if (area.Bitmap)
                GdipDrawImageRectRect(graphics, area.Bitmap.Get(), static_cast<REAL>(x), static_cast<REAL>(y),
                                      static_cast<REAL>(naturalWidth), static_cast<REAL>(naturalHeight), 0, 0,
                                      static_cast<REAL>(area.Width), static_cast<REAL>(area.Height), UnitPixel,
                                      nullptr, nullptr, nullptr);
            break;
        case QxModeTile:
            if (area.Brush) {
                GdipResetTextureTransform(area.Brush.Get());
                GdipTranslateTextureTransform(area.Brush.Get(), static_cast<REAL>(x), static_cast<REAL>(y),
                                              MatrixOrderPrepend);
                // Tiles repeat at the size the area paints at for the DPI.
                if ((naturalWidth != area.Width || naturalHeight != area.Height) && area.Width > 0 && area.Height > 0)
                    GdipScaleTextureTransform(area.Brush.Get(), static_cast<REAL>(naturalWidth) / area.Width,
                                              static_cast<REAL>(naturalHeight) / area.Height, MatrixOrderPrepend);
                GdipFillRectangleI(graphics, area.Brush.Get(), x, y, width, height);
            }
            break;
        case QxModeStretch:
            if (area.Bitmap) {
                GdipSetPixelOffsetMode(graphics, PixelOffsetModeHalf);
                GdipSetInterpolationMode(graphics, InterpolationModeNearestNeighbor);
                GdipDrawImageRectRectI(graphics, area.Bitmap.Get(), x, y, width, height, 0, 0, area.Width,
                                       area.Height, UnitPixel, nullptr, nullptr, nullptr);
            }
            break;
        default:
            break;
    }
}

void TQxSkinEngine::ScaleAreas(TQxFrameGeometry& geometry) const {
    geometry.Areas.clear();
    int64_t pixels = 0;
    for (const TQxFrameGeometry::TSize& size : geometry.AreaSizes) pixels += int64_t{size.Width} * size.Height;
    if (pixels > TQxSkinLimits::MaxAreaPixels || geometry.AreaSizes.size() != Areas.size()) return;
    geometry.Areas.resize(Areas.size());
    for (size_t i = 0; i < Areas.size(); ++i) {
        const TQxSkinArea& from = Areas[i];
        TQxSkinArea& to = geometry.Areas[i];
        to.X = from.X;
        to.Y = from.Y;
        to.Width = geometry.AreaSizes[i].Width;
        to.Height = geometry.AreaSizes[i].Height;
        if (!from.Bitmap || to.Width <= 0 || to.Height <= 0) continue;
        TQxGpBitmap bitmap = QxCreateSurfaceBitmap(to.Width, to.Height);
        if (!bitmap) continue;
        {
            TQxGpGraphics painter = QxGraphicsOf(bitmap.Get());
            if (!painter) continue;
            // Whole source pixels, as the stretched elements draw them: crisp edges, and tiles
            // that meet without a seam.
            GdipSetPixelOffsetMode(painter.Get(), PixelOffsetModeHalf);
            GdipSetInterpolationMode(painter.Get(), InterpolationModeNearestNeighbor);
            GdipDrawImageRectRectI(painter.Get(), from.Bitmap.Get(), 0, 0, to.Width, to.Height, 0, 0, from.Width,
                                   from.Height, UnitPixel, nullptr, nullptr, nullptr);
        }
        to.Brush = QxCreateTilingBrush(bitmap.Get());
        to.Bitmap = std::move(bitmap);
    }
}

void TQxSkinEngine::FitFrameSize(int frameIndex, int32_t& width, int32_t& height,
                                 const TQxFrameGeometry* geometry) const {
    const std::vector<TQxSkinFrame>& frames = geometry ? geometry->Frames : Frames;
    if (frameIndex < 0 || frameIndex >= static_cast<int>(frames.size())) return;
    const TQxSkinFrame& frame = frames[static_cast<size_t>(frameIndex)];
    width = RoundUpToStep(std::max(width, frame.MinWidth), frame.WidthStep);
    height = RoundUpToStep(std::max(height, frame.MinHeight), frame.HeightStep);
}

// The native build's GDI+: objects that exist and are released, captions measured by their
// length and the font's size, pictures of a fixed size, drawing that draws nothing. Enough
// for the skin's numbers, the layout and the hit testing to run as they do on Windows.
#include "QxGdiPlus.h"
#include "QxPictureFile.h"
#include "QxScreen.h"

#include <cmath>

using namespace Gdiplus;

namespace Gdiplus::DllExports {

// Each delete frees an object that a creator function below made with new; a null pointer is a
// no-op, and the status is always Ok.
GpStatus GdipDisposeImage(GpImage* image) { delete image; return Ok; }
GpStatus GdipDeleteGraphics(GpGraphics* graphics) { delete graphics; return Ok; }
GpStatus GdipDeleteBrush(GpBrush* brush) { delete brush; return Ok; }
GpStatus GdipDeletePen(GpPen* pen) { delete pen; return Ok; }
GpStatus GdipDeleteFontFamily(GpFontFamily* family) { delete family; return Ok; }
GpStatus GdipDeleteFont(GpFont* font) { delete font; return Ok; }
GpStatus GdipDeleteStringFormat(GpStringFormat* format) { delete format; return Ok; }
GpStatus GdipDeletePath(GpPath* path) { delete path; return Ok; }

// Checks its arguments first: a null graphics, font, text or box, or a negative length, gives
// InvalidParameter and leaves the box as it was.
GpStatus GdipMeasureString(GpGraphics* graphics, const wchar_t* text, INT length, const GpFont* font, const RectF*,
                           const GpStringFormat*, RectF* box, INT*, INT*) {
    if (!graphics || !font || !text || !box || length < 0) return InvalidParameter;
    *box = RectF(0, 0, static_cast<REAL>(length) * font->Size * 7.0f / 12.0f, font->Size);
    return Ok;
}

GpStatus GdipSetTextRenderingHint(GpGraphics*, TextRenderingHint) { return Ok; }
GpStatus GdipDrawImageRectRect(GpGraphics*, GpImage*, REAL, REAL, REAL, REAL, REAL, REAL, REAL, REAL, Unit,
                               const GpImageAttributes*, DrawImageAbort, void*) { return Ok; }
GpStatus GdipDrawImageRectRectI(GpGraphics*, GpImage*, INT, INT, INT, INT, INT, INT, INT, INT, Unit,
                                const GpImageAttributes*, DrawImageAbort, void*) { return Ok; }
GpStatus GdipDrawString(GpGraphics*, const wchar_t*, INT, const GpFont*, const RectF*, const GpStringFormat*,
                        const GpBrush*) { return Ok; }
GpStatus GdipAddPathString(GpPath*, const wchar_t*, INT, const GpFontFamily*, INT, REAL, const RectF*,
                           const GpStringFormat*) { return Ok; }
GpStatus GdipSetSmoothingMode(GpGraphics*, SmoothingMode) { return Ok; }
GpStatus GdipResetWorldTransform(GpGraphics*) { return Ok; }
GpStatus GdipTranslateWorldTransform(GpGraphics*, REAL, REAL, MatrixOrder) { return Ok; }
GpStatus GdipDrawPath(GpGraphics*, GpPen*, GpPath*) { return Ok; }
GpStatus GdipFillPath(GpGraphics*, GpBrush*, GpPath*) { return Ok; }
GpStatus GdipSetPixelOffsetMode(GpGraphics*, PixelOffsetMode) { return Ok; }
GpStatus GdipSetInterpolationMode(GpGraphics*, InterpolationMode) { return Ok; }
// Always a 1024-pixel square at the origin, whatever was drawn or clipped.
GpStatus GdipGetVisibleClipBoundsI(GpGraphics*, Rect* bounds) {
    *bounds = Rect{0, 0, 1024, 1024};
    return Ok;
}
GpStatus GdipFillRectangleI(GpGraphics*, GpBrush*, INT, INT, INT, INT) { return Ok; }
GpStatus GdipResetTextureTransform(GpTexture*) { return Ok; }
GpStatus GdipTranslateTextureTransform(GpTexture*, REAL, REAL, MatrixOrder) { return Ok; }
GpStatus GdipScaleTextureTransform(GpTexture*, REAL, REAL, MatrixOrder) { return Ok; }

}  // namespace Gdiplus::DllExports

// A nonzero session, so callers that check it see GDI+ as started.
uint32_t QxGdiPlusSession() { return 1; }

TQxGpBitmap QxCreateSurfaceBitmap(int width, int height) {
    // A zero or negative side gives no bitmap, with InvalidParameter as the status, so callers
    // follow their failure path.
    if (width <= 0 || height <= 0) return TQxGpBitmap::Adopt(nullptr, InvalidParameter);
    auto* bitmap = new GpBitmap;
    bitmap->Width = width;
    bitmap->Height = height;
    return TQxGpBitmap::Adopt(bitmap, Ok);
}
// Fading does nothing; no pixels are kept to change.
void QxFadeSurface(GpBitmap*, int) {}
TQxGpGraphics QxGraphicsOf(GpImage* image) {
    // A graphics object exists only for a non-null image; it does not record the image's size.
    return image ? TQxGpGraphics::Adopt(new GpGraphics, Ok) : TQxGpGraphics::Adopt(nullptr, InvalidParameter);
}
TQxGpSolidBrush QxCreateSolidBrush(ARGB) { return TQxGpSolidBrush::Adopt(new GpSolidFill, Ok); }
TQxGpTexture QxCreateTilingBrush(GpImage* image) {
    return image ? TQxGpTexture::Adopt(new GpTexture, Ok) : TQxGpTexture::Adopt(nullptr, InvalidParameter);
}
TQxGpPen QxCreateRoundPen(ARGB, float) { return TQxGpPen::Adopt(new GpPen, Ok); }
TQxGpFontFamily QxFontFamilyWithFallback(const std::wstring&) { return TQxGpFontFamily::Adopt(new GpFontFamily, Ok); }
TQxGpFont QxCreateFontWithFallback(const std::wstring&, float size, int) {
    // The negated comparison also refuses NaN, so 0, -1, NaN and infinity all give no font with
    // InvalidParameter.
    if (!(size > 0) || !std::isfinite(size)) return TQxGpFont::Adopt(nullptr, InvalidParameter);
    auto* font = new GpFont;
    font->Size = size;
    return TQxGpFont::Adopt(font, Ok);
}
TQxGpStringFormat QxCreateRowStringFormat() { return TQxGpStringFormat::Adopt(new GpStringFormat, Ok); }
TQxGpPath QxCreatePath() { return TQxGpPath::Adopt(new GpPath, Ok); }
// A null image measures 0 by 0 rather than failing.
int QxImageWidth(GpImage* image) { return image ? image->Width : 0; }
int QxImageHeight(GpImage* image) { return image ? image->Height : 0; }

// Every skin's picture is there, 512 pixels square.
TQxGpBitmap QxLoadPictureBitmap(const std::wstring&, int64_t) { return QxCreateSurfaceBitmap(512, 512); }

// A fixed 1280 by 1024 screen, which does not match the 1024-square clip bounds given above.
int32_t ScreenWidth() { return 1280; }
int32_t ScreenHeight() { return 1024; }

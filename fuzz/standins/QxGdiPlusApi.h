/*
 * Declares just enough of GDI+ for callers to compile and run: handle types as plain structs used
 * through pointers, a status enum every flat call returns, and enums holding only the members the
 * callers name. The only objects with data are images, which carry a width and height, and fonts,
 * which carry their size. Deleting goes through the base type, so images and brushes have virtual
 * destructors. The structures are deleted by the matching Gdip delete call, in the companion
 * source file.
 */
#pragma once
// The part of GDI+ that the skin engine, the menu engine and the layout name, for their
// native build, in place of the Windows build's docklet/skin/win32/QxGdiPlusApi.h: opaque
// objects, the few structures and constants, and the flat calls, which QxGdiPlusStandIn.cpp
// implements. Captions are measured as 7 pixels a character per 12
// pixels of font size; drawing draws nothing.
#include "QxPlatformTypes.h"

#include <cstdint>

// An incomplete type, so an icon handle can be stored and passed but never dereferenced.
struct HICON__;
using HICON = HICON__*;

namespace Gdiplus {

using ARGB = uint32_t;
using REAL = float;
using INT = int;
using PixelFormat = int;

// Ok is zero, so a status can be tested against Ok or against zero.
enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2 };
using GpStatus = Status;

enum Unit { UnitPixel = 2 };
enum PixelOffsetMode { PixelOffsetModeHalf = 4 };
enum InterpolationMode { InterpolationModeNearestNeighbor = 5 };
enum TextRenderingHint { TextRenderingHintAntiAlias = 4 };
enum SmoothingMode { SmoothingModeNone = 3, SmoothingModeAntiAlias = 4 };
enum MatrixOrder { MatrixOrderPrepend = 0 };

// GdipDisposeImage deletes a GpBitmap through a GpImage pointer, and the virtual destructor keeps
// that delete well defined.
struct GpImage {
    virtual ~GpImage() = default;
    int Width = 0;
    int Height = 0;
};
struct GpBitmap : GpImage {};
struct GpGraphics {};
// Virtual for the same reason: GdipDeleteBrush frees solid and tiling brushes through this base.
struct GpBrush {
    virtual ~GpBrush() = default;
};
struct GpSolidFill : GpBrush {};
struct GpTexture : GpBrush {};
struct GpPen {};
struct GpFontFamily {};
// The only font data; text measurement reads it.
struct GpFont {
    REAL Size = 0;
};
struct GpStringFormat {};
struct GpPath {};
// Left incomplete: callers only pass null or a pointer to these and never create one.
struct GpImageAttributes;
struct GpMatrix;

// Zero by default; GdipMeasureString fills its result through the four-value constructor.
struct RectF {
    RectF() = default;
    RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
    REAL X = 0, Y = 0, Width = 0, Height = 0;
};
struct Rect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
};
using DrawImageAbort = void*;

namespace DllExports {
GpStatus GdipDisposeImage(GpImage*);
GpStatus GdipDeleteGraphics(GpGraphics*);
GpStatus GdipDeleteBrush(GpBrush*);
GpStatus GdipDeletePen(GpPen*);
GpStatus GdipDeleteFontFamily(GpFontFamily*);
GpStatus GdipDeleteFont(GpFont*);
GpStatus GdipDeleteStringFormat(GpStringFormat*);
GpStatus GdipDeletePath(GpPath*);
// Only the text, its length, the font and the result box matter to the measurement; the layout
// box, format and counts are ignored.
GpStatus GdipMeasureString(GpGraphics*, const wchar_t*, INT, const GpFont*, const RectF*, const GpStringFormat*,
                           RectF*, INT*, INT*);
GpStatus GdipSetTextRenderingHint(GpGraphics*, TextRenderingHint);
GpStatus GdipDrawImageRectRect(GpGraphics*, GpImage*, REAL, REAL, REAL, REAL, REAL, REAL, REAL, REAL, Unit,
                               const GpImageAttributes*, DrawImageAbort, void*);
GpStatus GdipDrawImageRectRectI(GpGraphics*, GpImage*, INT, INT, INT, INT, INT, INT, INT, INT, Unit,
                                const GpImageAttributes*, DrawImageAbort, void*);
GpStatus GdipDrawString(GpGraphics*, const wchar_t*, INT, const GpFont*, const RectF*, const GpStringFormat*,
                        const GpBrush*);
GpStatus GdipAddPathString(GpPath*, const wchar_t*, INT, const GpFontFamily*, INT, REAL, const RectF*,
                           const GpStringFormat*);
GpStatus GdipSetSmoothingMode(GpGraphics*, SmoothingMode);
GpStatus GdipResetWorldTransform(GpGraphics*);
GpStatus GdipTranslateWorldTransform(GpGraphics*, REAL, REAL, MatrixOrder);
GpStatus GdipDrawPath(GpGraphics*, GpPen*, GpPath*);
GpStatus GdipFillPath(GpGraphics*, GpBrush*, GpPath*);
GpStatus GdipSetPixelOffsetMode(GpGraphics*, PixelOffsetMode);
GpStatus GdipSetInterpolationMode(GpGraphics*, InterpolationMode);
// Writes the bounds through the pointer without checking it.
GpStatus GdipGetVisibleClipBoundsI(GpGraphics*, Rect*);
GpStatus GdipFillRectangleI(GpGraphics*, GpBrush*, INT, INT, INT, INT);
GpStatus GdipResetTextureTransform(GpTexture*);
GpStatus GdipTranslateTextureTransform(GpTexture*, REAL, REAL, MatrixOrder);
GpStatus GdipScaleTextureTransform(GpTexture*, REAL, REAL, MatrixOrder);
}  // namespace DllExports

}  // namespace Gdiplus

// A macro, so callers use it without the Gdiplus qualifier.
#define PixelFormat32bppPARGB 0xE200B

#pragma once
// GDI+ for the docklet: when it starts and stops, and one small owner per kind of GDI+
// object, so that every object is released exactly once and no release is written by hand.
//
// Lifetime contract
// - GDI+ must never be started or shut down by code that runs under the loader lock with a
//   background thread alive: GdiplusStartup creates that thread and GdiplusShutdown waits
//   for it, and a thread cannot finish while the loader lock is held. So GDI+ is started
//   lazily, by the first drawing object the docklet makes (always from an export or a
//   window message, never from DllMain), and it is started WITHOUT its background thread.
//   The notification hook that the background thread would otherwise run is installed on
//   the starting thread (the dock's user-interface thread) and removed again at shutdown.
// - Because no GDI+ thread exists, QxGdiPlusShutdown() has nothing to wait for and may be
//   called from DLL_PROCESS_DETACH. The library's entry point calls it there, after
//   destroying everything that owns drawing objects (the menu root and with it the menus,
//   the engine and the images). It releases the cached sans-serif family first.
// - An owner that outlives the shutdown (a static destroyed after DLL_PROCESS_DETACH, a
//   leaked object) forgets its object instead of handing it to a GDI+ that has gone.
// - QxGdiPlusEnsureStarted() may be called any number of times; after a shutdown the next
//   call starts a new session. Test programs call both the way the library does.
// The build's include folder gives GDI+'s declarations: the system's for Windows (win32/), a
// stand-in of the same name for the native build of the layout and the skin numbers.
#include "QxGdiPlusApi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

using Gdiplus::ARGB;
using Gdiplus::GpStatus;

// Starts GDI+ unless it runs. When the system refuses, the session stays without GDI+ and
// is not tried again until the next shutdown: every drawing object then fails to be made.
void QxGdiPlusEnsureStarted();
void QxGdiPlusShutdown();
bool QxGdiPlusRunning();
// Why GDI+ could not be started, in words for the user, the first time it is asked in a
// session that failed to start it; none after that, and none while GDI+ runs.
std::optional<std::string> QxGdiPlusStartFailureToReport();

// The generic sans-serif family, made once per session and kept until shutdown; null when
// the system has none. Borrowed: never released by the caller.
Gdiplus::GpFontFamily* QxSansSerifFamily();

// A session number that changes at every shutdown; 0 while GDI+ is not running.
uint32_t QxGdiPlusSession();

// Owns one GDI+ object of the kind Traits describes. Besides the object it keeps the last
// failure status of the calls made through Note(), for the few callers that ask.
template <class Traits>
class TQxGpOwner {
public:
    using Handle = typename Traits::Handle;

    TQxGpOwner() = default;
    TQxGpOwner(TQxGpOwner&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)),
          session_(std::exchange(other.session_, 0u)),
          status_(std::exchange(other.status_, Gdiplus::Ok)) {}
    TQxGpOwner& operator=(TQxGpOwner&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
            session_ = std::exchange(other.session_, 0u);
            status_ = std::exchange(other.status_, Gdiplus::Ok);
        }
        return *this;
    }
    TQxGpOwner(const TQxGpOwner&) = delete;
    TQxGpOwner& operator=(const TQxGpOwner&) = delete;
    ~TQxGpOwner() { Reset(); }

    // Takes over an object made by a GDI+ create call with its status.
    static TQxGpOwner Adopt(Handle* object, GpStatus status) {
        TQxGpOwner owner;
        owner.status_ = status;
        if (status == Gdiplus::Ok && object) {
            owner.object_ = object;
            owner.session_ = QxGdiPlusSession();
        } else if (object && QxGdiPlusSession() != 0) {
            Traits::Release(object);
        }
        if (status == Gdiplus::Ok && !object) owner.status_ = Gdiplus::GenericError;
        return owner;
    }

    Handle* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    void Reset() {
        if (object_ && session_ == QxGdiPlusSession()) Traits::Release(object_);
        object_ = nullptr;
        session_ = 0;
    }

    GpStatus Note(GpStatus status) {
        if (status != Gdiplus::Ok) status_ = status;
        return status;
    }
    GpStatus LastStatus() const { return status_; }

private:
    Handle* object_ = nullptr;
    uint32_t session_ = 0;
    GpStatus status_ = Gdiplus::Ok;
};

struct TQxGpImageTraits {
    using Handle = Gdiplus::GpImage;
    static void Release(Handle* p) { Gdiplus::DllExports::GdipDisposeImage(p); }
};
struct TQxGpBitmapTraits {
    using Handle = Gdiplus::GpBitmap;
    static void Release(Handle* p) { Gdiplus::DllExports::GdipDisposeImage(p); }
};
struct TQxGpGraphicsTraits {
    using Handle = Gdiplus::GpGraphics;
    static void Release(Handle* p) { Gdiplus::DllExports::GdipDeleteGraphics(p); }
};
struct TQxGpSolidBrushTraits {
    using Handle = Gdiplus::GpSolidFill;
    static void Release(Handle* p) { Gdiplus::DllExports::GdipDeleteBrush(p); }
};
struct TQxGpTextureTraits {
    using Handle = Gdiplus::GpTexture;
    static void Release(Handle* p) { Gdiplus::DllExports::GdipDeleteBrush(p); }
};
struct TQxGpPenTraits {
    using Handle = Gdiplus::GpPen;
    static void Release(Handle* p) { Gdiplus::DllExports::GdipDeletePen(p); }
};
struct TQxGpFontFamilyTraits {
    using Handle = Gdiplus::GpFontFamily;
    static void Release(Handle* p) { Gdiplus::DllExports::GdipDeleteFontFamily(p); }
};
struct TQxGpFontTraits {
    using Handle = Gdiplus::GpFont;
    static void Release(Handle* p) { Gdiplus::DllExports::GdipDeleteFont(p); }
};
struct TQxGpStringFormatTraits {
    using Handle = Gdiplus::GpStringFormat;
    static void Release(Handle* p) { Gdiplus::DllExports::GdipDeleteStringFormat(p); }
};
struct TQxGpPathTraits {
    using Handle = Gdiplus::GpPath;
    static void Release(Handle* p) { Gdiplus::DllExports::GdipDeletePath(p); }
};

using TQxGpImage = TQxGpOwner<TQxGpImageTraits>;
using TQxGpBitmap = TQxGpOwner<TQxGpBitmapTraits>;
using TQxGpGraphics = TQxGpOwner<TQxGpGraphicsTraits>;
using TQxGpSolidBrush = TQxGpOwner<TQxGpSolidBrushTraits>;
using TQxGpTexture = TQxGpOwner<TQxGpTextureTraits>;
using TQxGpPen = TQxGpOwner<TQxGpPenTraits>;
using TQxGpFontFamily = TQxGpOwner<TQxGpFontFamilyTraits>;
using TQxGpFont = TQxGpOwner<TQxGpFontTraits>;
using TQxGpStringFormat = TQxGpOwner<TQxGpStringFormatTraits>;
using TQxGpPath = TQxGpOwner<TQxGpPathTraits>;

// The pixel format of every blank bitmap the docklet draws into: premultiplied ARGB.
constexpr Gdiplus::PixelFormat QxSurfaceFormat = PixelFormat32bppPARGB;

// Each maker starts GDI+ when needed and gives an empty owner (with the failure status) when
// the object cannot be made.
TQxGpBitmap QxCreateSurfaceBitmap(int width, int height);
// The icon's own pixels with their alpha: a 32-bit icon keeps its partial transparency (which
// GdipCreateBitmapFromHICON drops on Windows), any other one is cut out by its mask.
TQxGpBitmap QxBitmapFromIcon(HICON icon);
TQxGpGraphics QxGraphicsOf(Gdiplus::GpImage* image);
TQxGpSolidBrush QxCreateSolidBrush(ARGB color);
// A brush that repeats the image from its top-left pixel in both directions.
TQxGpTexture QxCreateTilingBrush(Gdiplus::GpImage* image);
// A pen of the given width in world units with round line joins.
TQxGpPen QxCreateRoundPen(ARGB color, float width);
// The installed family of that name, or an empty owner.
TQxGpFontFamily QxFontFamilyFromName(const std::wstring& name);
// The named family, or a copy of the generic sans-serif family when no such family exists.
TQxGpFontFamily QxFontFamilyWithFallback(const std::wstring& name);
// A font of the named family at `size` pixels; made from the sans-serif family instead when
// the family does not exist or the font cannot be made from it.
TQxGpFont QxCreateFontWithFallback(const std::wstring& name, float size, int style);
// No wrapping, near alignment, centred line alignment and no hotkey prefix: one menu row.
TQxGpStringFormat QxCreateRowStringFormat();
TQxGpPath QxCreatePath();

// Fades a premultiplied surface by a constant alpha (0 to 255), as the screen blends a
// layered window.
void QxFadeSurface(Gdiplus::GpBitmap* surface, int alpha);

int QxImageWidth(Gdiplus::GpImage* image);
int QxImageHeight(Gdiplus::GpImage* image);

// Writes the image as a PNG file; false when it cannot.
bool QxSaveImageAsPng(Gdiplus::GpImage* image, const std::wstring& path);

#include "QxGdiPlus.h"

#include "QxPngEncoder.h"

#include "QxGdiScopes.h"
#include "QxHandle.h"
#include "QxTexts.h"

#include <objbase.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// One GDI+ session: the startup token, the notification hook that replaces GDI+'s
// background thread, and the sans-serif family cached for font fallback. Plain data with
// no destructor work, so the order in which statics die at unload cannot matter.
struct TQxGdiPlusState {
    ULONG_PTR token = 0;
    ULONG_PTR hookToken = 0;
    NotificationUnhookProc unhook = nullptr;
    bool running = false;
    // The system refused to start it: no drawing until the next shutdown.
    bool refused = false;
    GpStatus refusal = Ok;
    bool refusalReported = false;
    uint32_t session = 0;
    uint32_t lastSession = 0;
    bool sansSerifTried = false;
    GpFontFamily* sansSerif = nullptr;
};

TQxGdiPlusState& State() {
    static TQxGdiPlusState state;
    return state;
}

const char* StatusName(GpStatus status) {
    static const char* const names[] = {
        "Ok", "GenericError", "InvalidParameter", "OutOfMemory", "ObjectBusy", "InsufficientBuffer",
        "NotImplemented", "Win32Error", "WrongState", "Aborted", "FileNotFound", "ValueOverflow", "AccessDenied",
        "UnknownImageFormat", "FontFamilyNotFound", "FontStyleNotFound", "NotTrueTypeFont",
        "UnsupportedGdiplusVersion", "GdiplusNotInitialized", "PropertyNotFound", "PropertyNotSupported"};
    auto index = static_cast<size_t>(status);
    return index < sizeof names / sizeof names[0] ? names[index] : "an unknown status";
}

}  // namespace

void QxGdiPlusEnsureStarted() {
    TQxGdiPlusState& s = State();
    // A refusal is not asked again at every object and every paint: it does not change.
    if (s.running || s.refused) return;
    // No background thread: shutdown then has no thread to wait for, even under the loader
    // lock. Its work is done by the notification hook, installed on this thread instead.
    GdiplusStartupInput input(nullptr, TRUE, FALSE);
    GdiplusStartupOutput output;
    ULONG_PTR token = 0;
    GpStatus status = GdiplusStartup(&token, &input, &output);
    if (status != Ok) {
        s.refused = true;
        s.refusal = status;
        s.refusalReported = false;
        return;
    }
    NotificationHookProc hook = output.NotificationHook;
    NotificationUnhookProc unhook = output.NotificationUnhook;
    s.token = token;
    s.unhook = nullptr;
    s.hookToken = 0;
    ULONG_PTR hookToken = 0;
    if (hook && unhook && hook(&hookToken) == Ok) {
        s.hookToken = hookToken;
        s.unhook = unhook;
    }
    s.running = true;
    s.session = ++s.lastSession;
    s.sansSerifTried = false;
    s.sansSerif = nullptr;
}

void QxGdiPlusShutdown() {
    TQxGdiPlusState& s = State();
    s.refused = false;
    if (!s.running) return;
    if (s.sansSerif) GdipDeleteFontFamily(s.sansSerif);
    s.sansSerif = nullptr;
    s.sansSerifTried = false;
    if (s.unhook) s.unhook(s.hookToken);
    s.unhook = nullptr;
    s.running = false;
    s.session = 0;
    GdiplusShutdown(s.token);
    s.token = 0;
}

bool QxGdiPlusRunning() { return State().running; }

std::optional<std::string> QxGdiPlusStartFailureToReport() {
    TQxGdiPlusState& s = State();
    if (!s.refused || s.refusalReported) return std::nullopt;
    s.refusalReported = true;
    const char* status = StatusName(s.refusal);
    return QxMessage(QX_TEXT_GDIPLUS_REFUSED, {std::wstring(status, status + std::strlen(status))});
}

uint32_t QxGdiPlusSession() { return State().session; }

GpFontFamily* QxSansSerifFamily() {
    QxGdiPlusEnsureStarted();
    TQxGdiPlusState& s = State();
    if (!s.running) return nullptr;
    if (!s.sansSerifTried) {
        s.sansSerifTried = true;
        GpFontFamily* family = nullptr;
        if (GdipGetGenericFontFamilySansSerif(&family) == Ok) s.sansSerif = family;
    }
    return s.sansSerif;
}

TQxGpBitmap QxCreateSurfaceBitmap(int width, int height) {
    QxGdiPlusEnsureStarted();
    GpBitmap* bitmap = nullptr;
    GpStatus status = GdipCreateBitmapFromScan0(width, height, 0, QxSurfaceFormat, nullptr, &bitmap);
    return TQxGpBitmap::Adopt(bitmap, status);
}

namespace {

// A bitmap's pixels as 32-bit top-down rows, 0xAARRGGBB; empty when they cannot be read.
std::vector<uint32_t> Pixels32(HBITMAP bitmap, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    qx::TWindowDc dc(nullptr);
    if (!dc.Get() || GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) !=
                         height)
        return {};
    return pixels;
}

// Straight (not premultiplied) ARGB pixels into a new bitmap of the surface format.
TQxGpBitmap BitmapFromArgb(const std::vector<uint32_t>& argb, int width, int height) {
    TQxGpBitmap bitmap = QxCreateSurfaceBitmap(width, height);
    if (!bitmap) return bitmap;
    Rect all(0, 0, width, height);
    BitmapData data{};
    if (bitmap.Note(GdipBitmapLockBits(bitmap.Get(), &all, ImageLockModeWrite, PixelFormat32bppARGB, &data)) != Ok)
        return TQxGpBitmap::Adopt(nullptr, bitmap.LastStatus());
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    argb.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    if (bitmap.Note(GdipBitmapUnlockBits(bitmap.Get(), &data)) != Ok) return TQxGpBitmap::Adopt(nullptr, bitmap.LastStatus());
    return bitmap;
}

}  // namespace

TQxGpBitmap QxBitmapFromIcon(HICON icon) {
    QxGdiPlusEnsureStarted();
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return TQxGpBitmap::Adopt(nullptr, InvalidParameter);
    qx::TBitmapHandle colour(info.hbmColor);
    qx::TBitmapHandle mask(info.hbmMask);
    BITMAP shape{};
    if (!colour.Get()) {
        // A monochrome icon: its mask bitmap holds the AND mask above the image; GDI+ reads it right.
        GpBitmap* bitmap = nullptr;
        GpStatus status = GdipCreateBitmapFromHICON(icon, &bitmap);
        return TQxGpBitmap::Adopt(bitmap, status);
    }
    if (!GetObjectW(colour.Get(), sizeof shape, &shape) || shape.bmWidth <= 0 || shape.bmHeight <= 0)
        return TQxGpBitmap::Adopt(nullptr, GenericError);
    const int width = shape.bmWidth;
    const int height = shape.bmHeight;
    std::vector<uint32_t> pixels = Pixels32(colour.Get(), width, height);
    if (pixels.empty()) return TQxGpBitmap::Adopt(nullptr, GenericError);
    bool hasAlpha = false;
    for (uint32_t p : pixels) hasAlpha = hasAlpha || (p >> 24) != 0;
    if (!hasAlpha) {
        // No alpha channel: the mask says which pixels show (AND mask 0) and which do not.
        std::vector<uint32_t> andMask = mask.Get() ? Pixels32(mask.Get(), width, height) : std::vector<uint32_t>();
        for (size_t i = 0; i < pixels.size(); ++i) {
            bool transparent = !andMask.empty() && (andMask[i] & 0xFFFFFF) != 0;
            pixels[i] = transparent ? 0 : (pixels[i] | 0xFF000000u);
        }
    }
    return BitmapFromArgb(pixels, width, height);
}

void QxFadeSurface(GpBitmap* surface, int alpha) {
    if (alpha >= 255) return;
    alpha = std::max(alpha, 0);
    int w = QxImageWidth(surface), h = QxImageHeight(surface);
    Rect rect(0, 0, w, h);
    BitmapData data{};
    if (GdipBitmapLockBits(surface, &rect, ImageLockModeRead | ImageLockModeWrite, QxSurfaceFormat, &data) != Ok)
        return;
    // Premultiplied: colour and alpha scale alike.
    for (int y = 0; y < h; ++y) {
        BYTE* p = static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        for (int i = 0; i < w * 4; ++i) p[i] = static_cast<BYTE>(p[i] * alpha / 255);
    }
    GdipBitmapUnlockBits(surface, &data);
}

TQxGpGraphics QxGraphicsOf(GpImage* image) {
    QxGdiPlusEnsureStarted();
    GpGraphics* graphics = nullptr;
    GpStatus status = image ? GdipGetImageGraphicsContext(image, &graphics) : InvalidParameter;
    return TQxGpGraphics::Adopt(graphics, status);
}

TQxGpSolidBrush QxCreateSolidBrush(ARGB color) {
    QxGdiPlusEnsureStarted();
    GpSolidFill* brush = nullptr;
    GpStatus status = GdipCreateSolidFill(color, &brush);
    return TQxGpSolidBrush::Adopt(brush, status);
}

TQxGpTexture QxCreateTilingBrush(GpImage* image) {
    QxGdiPlusEnsureStarted();
    GpTexture* texture = nullptr;
    GpStatus status = image ? GdipCreateTexture(image, WrapModeTile, &texture) : InvalidParameter;
    return TQxGpTexture::Adopt(texture, status);
}

TQxGpPen QxCreateRoundPen(ARGB color, float width) {
    QxGdiPlusEnsureStarted();
    GpPen* pen = nullptr;
    GpStatus status = GdipCreatePen1(color, width, UnitWorld, &pen);
    TQxGpPen owner = TQxGpPen::Adopt(pen, status);
    if (owner) owner.Note(GdipSetPenLineJoin(owner.Get(), LineJoinRound));
    return owner;
}

TQxGpFontFamily QxFontFamilyFromName(const std::wstring& name) {
    QxGdiPlusEnsureStarted();
    GpFontFamily* family = nullptr;
    GpStatus status = GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family);
    return TQxGpFontFamily::Adopt(family, status);
}

namespace {

TQxGpFontFamily CopyOfSansSerif() {
    GpFontFamily* sansSerif = QxSansSerifFamily();
    GpFontFamily* copy = nullptr;
    GpStatus status = sansSerif ? GdipCloneFontFamily(sansSerif, &copy) : FontFamilyNotFound;
    return TQxGpFontFamily::Adopt(copy, status);
}

TQxGpFont CreateFont(GpFontFamily* family, float size, int style) {
    GpFont* font = nullptr;
    GpStatus status = family ? GdipCreateFont(family, size, style, UnitPixel, &font) : FontFamilyNotFound;
    return TQxGpFont::Adopt(font, status);
}

}  // namespace

TQxGpFontFamily QxFontFamilyWithFallback(const std::wstring& name) {
    TQxGpFontFamily family = QxFontFamilyFromName(name);
    if (family) return family;
    return CopyOfSansSerif();
}

TQxGpFont QxCreateFontWithFallback(const std::wstring& name, float size, int style) {
    TQxGpFontFamily family = QxFontFamilyFromName(name);
    TQxGpFont font = CreateFont(family.Get(), size, style);
    if (font) return font;
    return CreateFont(QxSansSerifFamily(), size, style);
}

TQxGpStringFormat QxCreateRowStringFormat() {
    QxGdiPlusEnsureStarted();
    GpStringFormat* format = nullptr;
    GpStatus status = GdipCreateStringFormat(0, LANG_NEUTRAL, &format);
    TQxGpStringFormat owner = TQxGpStringFormat::Adopt(format, status);
    if (!owner) return owner;
    owner.Note(GdipSetStringFormatFlags(owner.Get(), StringFormatFlagsNoWrap));
    owner.Note(GdipSetStringFormatAlign(owner.Get(), StringAlignmentNear));
    owner.Note(GdipSetStringFormatLineAlign(owner.Get(), StringAlignmentCenter));
    owner.Note(GdipSetStringFormatHotkeyPrefix(owner.Get(), HotkeyPrefixNone));
    owner.Note(GdipSetStringFormatTrimming(owner.Get(), StringTrimmingEllipsisCharacter));
    return owner;
}

TQxGpPath QxCreatePath() {
    QxGdiPlusEnsureStarted();
    GpPath* path = nullptr;
    GpStatus status = GdipCreatePath(FillModeAlternate, &path);
    return TQxGpPath::Adopt(path, status);
}

int QxImageWidth(GpImage* image) {
    UINT width = 0;
    if (!image || GdipGetImageWidth(image, &width) != Ok) return 0;
    return static_cast<int>(width);
}

int QxImageHeight(GpImage* image) {
    UINT height = 0;
    if (!image || GdipGetImageHeight(image, &height) != Ok) return 0;
    return static_cast<int>(height);
}

bool QxSaveImageAsPng(GpImage* image, const std::wstring& path) {
    if (!image) return false;
    CLSID png{};
    return qx::FindPngEncoder(png) && GdipSaveImageToFile(image, path.c_str(), &png, nullptr) == Ok;
}

#include "QxGdiPlus.h"

#include "QxPngEncoder.h"

#include <objbase.h>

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
    uint32_t session = 0;
    uint32_t lastSession = 0;
    bool sansSerifTried = false;
    GpFontFamily* sansSerif = nullptr;
};

TQxGdiPlusState& State() {
    static TQxGdiPlusState state;
    return state;
}

}  // namespace

void QxGdiPlusEnsureStarted() {
    TQxGdiPlusState& s = State();
    if (s.running) return;
    // No background thread: shutdown then has no thread to wait for, even under the loader
    // lock. Its work is done by the notification hook, installed on this thread instead.
    GdiplusStartupInput input(nullptr, TRUE, FALSE);
    GdiplusStartupOutput output;
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &input, &output) != Ok) return;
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

TQxGpBitmap QxLoadBitmapFromFile(const std::wstring& path) {
    QxGdiPlusEnsureStarted();
    GpBitmap* bitmap = nullptr;
    GpStatus status = GdipCreateBitmapFromFile(path.c_str(), &bitmap);
    return TQxGpBitmap::Adopt(bitmap, status);
}

TQxGpImage QxLoadImageFromFile(const std::wstring& path) {
    QxGdiPlusEnsureStarted();
    GpImage* image = nullptr;
    GpStatus status = GdipLoadImageFromFile(path.c_str(), &image);
    return TQxGpImage::Adopt(image, status);
}

TQxGpBitmap QxBitmapFromIcon(HICON icon) {
    QxGdiPlusEnsureStarted();
    GpBitmap* bitmap = nullptr;
    GpStatus status = GdipCreateBitmapFromHICON(icon, &bitmap);
    return TQxGpBitmap::Adopt(bitmap, status);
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

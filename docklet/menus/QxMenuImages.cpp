/*
 * Builds the small square pictures that menu entries show, and keeps one per image file path or
 * shell icon index in the owning configuration's image list. Each TQxMenuImage adds itself to its
 * owner's list when constructed and removes itself when destroyed. ImageFromFile and
 * ImageFromShellIcon search that list first, so they decode a picture or ask the shell only on a
 * miss. Both scale through ScaledSquare at the engine's image size.
 */
#include "QxMenuImages.h"

#include "QxHandle.h"
#include "QxMenuEngine.h"
#include "QxMenus.h"
#include "QxPictureFile.h"

#include <shellapi.h>

#include <utility>

namespace {

// The whole picture stretched into a size x size square; empty when anything fails.
TQxGpBitmap ScaledSquare(Gdiplus::GpImage* picture, int size, bool highQuality) {
    using namespace Gdiplus::DllExports;
    // A null picture or a size of zero or less gives an empty bitmap, which every caller treats as
    // failure.
    if (!picture || size <= 0) return {};
    TQxGpBitmap square = QxCreateSurfaceBitmap(size, size);
    if (!square) return {};
    TQxGpGraphics graphics = QxGraphicsOf(square.Get());
    if (!graphics) return {};
    // Shell icons ask for bicubic quality; file pictures keep the default interpolation.
    if (highQuality) {
        graphics.Note(GdipSetInterpolationMode(graphics.Get(), Gdiplus::InterpolationModeHighQualityBicubic));
        graphics.Note(GdipSetPixelOffsetMode(graphics.Get(), Gdiplus::PixelOffsetModeHighQuality));
    }
    graphics.Note(GdipDrawImageRectRectI(graphics.Get(), picture, 0, 0, size, size, 0, 0, QxImageWidth(picture),
                                         QxImageHeight(picture), Gdiplus::UnitPixel, nullptr, nullptr, nullptr));
    // If the status the graphics kept from the noted calls is not Ok, the square is dropped rather
    // than shown half drawn.
    if (graphics.LastStatus() != Gdiplus::Ok) return {};
    return square;
}

}  // namespace

TQxGpBitmap QxShellIconSquare(HICON icon, int size) {
    TQxGpBitmap iconBitmap = QxBitmapFromIcon(icon);
    return ScaledSquare(iconBitmap.Get(), size, true);
}

TQxMenuImage::TQxMenuImage(TQxMenus* owner, TQxImageSource source, TQxGpBitmap bitmap)
    : Source(source), owner_(owner), bitmap_(std::move(bitmap)) {
    if (owner_) owner_->ImageList().Adopt(this);
}

TQxMenuImage::~TQxMenuImage() {
    if (owner_) owner_->ImageList().Orphan(this);
}

TQxMenuImage* TQxMenus::ImageFromFile(const std::wstring& path) {
    for (int i = 0; i < ImageCount(); ++i) {
        TQxMenuImage* image = Images(i);
        // The match is on the path string exactly as given, so two spellings of one file make two
        // images.
        if (image->Source == ImageSourceFile && image->FilePath == path) return image;
    }
    // A failed or refused load gives a null picture, so ScaledSquare returns empty and nothing is
    // cached; a later request tries the file again.
    TQxGpImage picture = QxLoadPictureImage(ResolvePath(path), QxMaxEntryPicturePixels);
    TQxGpBitmap square = ScaledSquare(picture.Get(), engine_->ImageSize, false);
    if (!square) return nullptr;
    // The constructor adds the image to this configuration's list, where later lookups find it.
    auto* image = new TQxMenuImage(this, ImageSourceFile, std::move(square));
    image->FilePath = path;
    return image;
}

TQxMenuImage* TQxMenus::ImageFromShellIcon(const std::wstring& path, bool& hasTypeName) {
    // The index and the type name first: most entries of a folder share an icon that is
    // cached already, and only a new one needs the shell to make an icon handle.
    SHFILEINFOW info{};
    DWORD_PTR found =
        SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_OPENICON | SHGFI_TYPENAME);
    // This is set even when the lookup fails, so the caller always gets an answer.
    hasTypeName = info.szTypeName[0] != L'\0';
    if (!found) return nullptr;
    // On a hit, the second shell call, which makes an icon handle, is skipped.
    if (TQxMenuImage* cached = ShellIconImage(info.iIcon)) return cached;
    SHFILEINFOW iconInfo{};
    SHGetFileInfoW(path.c_str(), 0, &iconInfo, sizeof iconInfo, SHGFI_ICON | SHGFI_OPENICON);
    qx::TIconHandle icon(iconInfo.hIcon);
    if (!icon.Get()) return nullptr;
    // AddShellIconImage returns null when the icon could not be turned into a square.
    return AddShellIconImage(info.iIcon, QxShellIconSquare(icon.Get(), engine_->ImageSize));
}

TQxMenuImage* TQxMenus::ShellIconImage(int32_t iconIndex) const {
    for (int i = 0; i < ImageCount(); ++i) {
        TQxMenuImage* image = Images(i);
        if (image->Source == ImageSourceShellIcon && image->IconIndex == iconIndex) return image;
    }
    return nullptr;
}

TQxMenuImage* TQxMenus::AddShellIconImage(int32_t iconIndex, TQxGpBitmap square) {
    if (!square) return nullptr;
    auto* image = new TQxMenuImage(this, ImageSourceShellIcon, std::move(square));
    image->IconIndex = iconIndex;
    return image;
}

#pragma once
// Entry images: small square pictures made once at the skin's image size and shared by
// every entry that names the same image file or shows the same shell icon.
#include "QxGdiPlus.h"

#include <cstdint>
#include <string>

class TQxMenus;

enum TQxImageSource : uint8_t { ImageSourceShellIcon = 0, ImageSourceFile = 1 };

// An entry picture whose file announces more pixels is not decoded: it would only become a
// small square, and decoding it would hold the dock and its memory at every load.
constexpr int64_t QxMaxEntryPicturePixels = 4096 * 4096;

// A shell icon as an entry picture: drawn with high quality into a size x size premultiplied
// square; empty when that fails. Safe on any thread.
TQxGpBitmap QxShellIconSquare(HICON icon, int size);

class TQxMenuImage {
public:
    // Appends itself to the configuration's images (none for a free-standing image).
    TQxMenuImage(TQxMenus* owner, TQxImageSource source, TQxGpBitmap bitmap);
    ~TQxMenuImage();
    TQxMenuImage(const TQxMenuImage&) = delete;
    TQxMenuImage& operator=(const TQxMenuImage&) = delete;

    TQxMenus* Owner() const { return owner_; }
    // Square, premultiplied ARGB, at the image size of the skin it was made for.
    Gdiplus::GpBitmap* Bitmap() const { return bitmap_.Get(); }

    const TQxImageSource Source;
    int32_t IconIndex = 0;   // a shell icon's index in the system image list
    std::wstring FilePath;   // an image file's path exactly as it was asked for

private:
    TQxMenus* owner_;
    TQxGpBitmap bitmap_;
};

/*
 * Builds icon and bitmap files byte by byte from packed pixel values, and reads pixels back out of
 * GDI bitmaps, DIB sections and GDI+ bitmaps as arrays with row 0 at the top. The writers append
 * raw Windows structures through Append, while the readers have GDI or GDI+ convert to 32-bit
 * top-down form and copy the rows out. WriteArgbPng wraps pixels in a GDI+ bitmap and saves it as
 * a PNG.
 */
#include "QxPictures.h"

#include "QxGdiScopes.h"
#include "QxPngEncoder.h"

#include <gdiplus.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace qxtest {

namespace {

// Appends the object's raw bytes in memory order, so a WORD 1 becomes 01 00 on little-endian
// Windows; this suits only plain structs and integers.
template <typename T>
void Append(std::string& bytes, T value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

std::string IconFileBytes(const std::vector<unsigned>& pixels) { return IconFileBytes(pixels, IconImageFormat()); }

std::string IconFileBytes(const std::vector<unsigned>& pixels, const IconImageFormat& format) {
    const int size = format.size;
    // Colour rows are padded to a multiple of four bytes, so a 5-pixel 24-bit row of 15 bytes
    // becomes 16. The mask has one bit per pixel, so a 16-pixel row needs 2 bytes and takes 4.
    const int colourStride = (size * format.bitsPerPixel / 8 + 3) & ~3;
    const int maskStride = ((size + 31) / 32) * 4;
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * size + x)]; };
    std::string image;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = size;
    header.biHeight = size * 2;  // colour rows and mask rows
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(format.bitsPerPixel);
    Append(image, header);
    for (int y = size - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < size; ++x) {
            const unsigned pixel = at(x, y);
            // A 24-bit pixel keeps its three low bytes (blue, green, red in memory), and a 32-bit
            // pixel without alpha has its top byte cleared.
            if (format.bitsPerPixel == 32)
                Append(row, static_cast<DWORD>(format.alphaChannel ? pixel : pixel & 0xFFFFFFu));
            else
                row.append(reinterpret_cast<const char*>(&pixel), 3);
        }
        row.resize(static_cast<size_t>(colourStride), '\0');
        image += row;
    }
    for (int y = size - 1; y >= 0; --y) {  // mask: 1 where transparent, rows padded to 4 bytes
        std::string row(static_cast<size_t>(maskStride), '\0');
        // Pixel x sets bit 0x80 >> (x % 8) of byte x / 8, with the leftmost pixel in the high bit:
        // x = 9 sets 0x40 in byte 1.
        for (int x = 0; x < size; ++x)
            if ((at(x, y) >> 24) == 0) row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        image += row;
    }
    std::string file;
    Append(file, static_cast<WORD>(0));  // reserved
    Append(file, static_cast<WORD>(1));  // icon
    Append(file, static_cast<WORD>(1));  // one image
    // In the directory entry a width or height byte of 0 stands for 256, which is why sizes of 256
    // and above write 0.
    Append(file, static_cast<BYTE>(size >= 256 ? 0 : size));
    Append(file, static_cast<BYTE>(size >= 256 ? 0 : size));
    Append(file, static_cast<BYTE>(0));
    Append(file, static_cast<BYTE>(0));
    Append(file, static_cast<WORD>(1));
    Append(file, static_cast<WORD>(format.bitsPerPixel));
    Append(file, static_cast<DWORD>(image.size()));
    // The image follows the 6-byte header and the single 16-byte directory entry, so it starts at
    // offset 22.
    Append(file, static_cast<DWORD>(6 + 16));
    return file + image;
}

std::string BitmapFileBytes(int width, int height, unsigned rgb) {
    // Each row is 3 bytes per pixel padded to four, so width 5 gives 15 bytes plus 1 of padding.
    // Every row has the same colour, so the bottom-up row order needs no care.
    const int stride = (width * 3 + 3) & ~3;
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Append(pixels, static_cast<BYTE>(rgb));
            Append(pixels, static_cast<BYTE>(rgb >> 8));
            Append(pixels, static_cast<BYTE>(rgb >> 16));
        }
        pixels.append(static_cast<size_t>(stride - width * 3), '\0');
    }
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(pixels.size());
    std::string file = "BM";
    // Both the total size and the pixel offset count the 14-byte file header and the 40-byte info
    // header.
    Append(file, static_cast<DWORD>(14 + sizeof info + pixels.size()));
    Append(file, static_cast<DWORD>(0));
    Append(file, static_cast<DWORD>(14 + sizeof info));
    Append(file, info);
    return file + pixels;
}

std::vector<unsigned> BitmapPixels(HBITMAP bitmap, int& width, int& height) {
    BITMAP description = {};
    // width and height stay untouched when the bitmap is null or unreadable. They are set before
    // GetDIBits runs, though, so they hold values even when the pixels come back empty.
    if (!bitmap || !GetObjectW(bitmap, sizeof description, &description)) return {};
    width = description.bmWidth;
    height = description.bmHeight;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<unsigned> pixels(static_cast<size_t>(width * height));
    qx::TWindowDc screen(nullptr);
    int rows = GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    if (rows != height) return {};
    for (unsigned& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

DibPicture ReadDibSection(HBITMAP bitmap) {
    DibPicture picture;
    DIBSECTION section = {};
    // GetObjectW fills the whole DIBSECTION only for a DIB section; for any other bitmap it
    // returns a smaller size and dibSection stays false.
    if (!bitmap || GetObjectW(bitmap, sizeof section, &section) != sizeof section) return picture;
    picture.dibSection = true;
    picture.bitsPerPixel = section.dsBm.bmBitsPixel;
    if (picture.bitsPerPixel != 32 || !section.dsBm.bmBits) return picture;
    const int width = section.dsBm.bmWidth;
    const int height = section.dsBm.bmHeight;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<unsigned> argb(static_cast<size_t>(width) * height);
    qx::TWindowDc screen(nullptr);
    if (GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(height), argb.data(), &info, DIB_RGB_COLORS) != height)
        return picture;
    picture.pixels.width = width;
    picture.pixels.height = height;
    picture.pixels.argb = std::move(argb);
    // Not every system keeps the sign of the height it was made with (Wine does not): the
    // memory itself tells, row 0 against the picture's top row.
    GdiFlush();
    // The GdiFlush above makes drawing still queued by GDI reach this memory. Row y of the
    // top-down copy is then compared with memory row y using the section's own stride, and the
    // first difference ends the loop.
    const BYTE* bits = static_cast<const BYTE*>(section.dsBm.bmBits);
    picture.topDown = true;
    for (int y = 0; y < height && picture.topDown; ++y)
        picture.topDown = std::memcmp(&picture.pixels.argb[static_cast<size_t>(y) * width],
                                      bits + static_cast<ptrdiff_t>(y) * section.dsBm.bmWidthBytes,
                                      static_cast<size_t>(width) * 4) == 0;
    return picture;
}

ArgbPixels PremultipliedPixels(Gdiplus::GpBitmap* bitmap) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    ArgbPixels pixels;
    UINT width = 0;
    UINT height = 0;
    if (!bitmap || GdipGetImageWidth(bitmap, &width) != Ok || GdipGetImageHeight(bitmap, &height) != Ok)
        return pixels;
    Rect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    BitmapData data = {};
    // Locking with PixelFormat32bppPARGB has GDI+ convert whatever the bitmap holds to
    // premultiplied pixels; on failure the result stays empty with width and height 0.
    if (GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead, PixelFormat32bppPARGB, &data) != Ok) return pixels;
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    pixels.argb.resize(static_cast<size_t>(width) * height);
    // Rows are copied one at a time because Stride, the distance between locked rows, need not
    // equal width * 4.
    for (UINT y = 0; y < height; ++y)
        std::memcpy(&pixels.argb[static_cast<size_t>(y) * width],
                    static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride, width * 4);
    GdipBitmapUnlockBits(bitmap, &data);
    return pixels;
}

void WriteArgbPng(const std::wstring& path, const ArgbPixels& pixels) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    struct DisposeImage {
        void operator()(GpBitmap* bitmap) const { GdipDisposeImage(bitmap); }
    };
    // GdipCreateBitmapFromScan0 works on the caller's memory, so buffer is declared before the
    // bitmap's owner and therefore outlives it.
    std::vector<unsigned> buffer = pixels.argb;
    GpBitmap* made = nullptr;
    GpStatus status = GdipCreateBitmapFromScan0(pixels.width, pixels.height, pixels.width * 4, PixelFormat32bppARGB,
                                                reinterpret_cast<BYTE*>(buffer.data()), &made);
    std::unique_ptr<GpBitmap, DisposeImage> bitmap(made);
    if (status != Ok) throw std::runtime_error("cannot make a test picture");
    CLSID png{};
    if (!qx::FindPngEncoder(png) || GdipSaveImageToFile(bitmap.get(), path.c_str(), &png, nullptr) != Ok) throw std::runtime_error("cannot write a test picture");
}

}  // namespace qxtest

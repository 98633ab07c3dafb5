#pragma once
// Pictures as tests make them (icon and bitmap files) and read them back (pixels of a
// bitmap, of a GDI+ picture; PNG files for a look by eye).
#include <windows.h>

#include <string>
#include <vector>

namespace Gdiplus {
class GpBitmap;
}

namespace qxtest {

// A .ico file with one 32-bit 16 x 16 image; pixels are 0xAARRGGBB, row 0 at the top.
std::string IconFileBytes(const std::vector<unsigned>& pixels16x16);

// How an icon file's one image is stored.
struct IconImageFormat {
    int size = 16;
    int bitsPerPixel = 32;      // 32 or 24
    bool alphaChannel = true;   // false: a 32-bit image's fourth bytes are all 0
};
// A .ico file of size x size 0xAARRGGBB pixels: the mask marks alpha 0 as transparent;
// the colour bytes are written as given, also where the mask hides them.
std::string IconFileBytes(const std::vector<unsigned>& pixels, const IconImageFormat& format);
// A .bmp file, 24 bits per pixel, one colour (0xRRGGBB).
std::string BitmapFileBytes(int width, int height, unsigned rgb);
// The pixels of a bitmap as 0xRRGGBB, row 0 at the top; empty when it cannot be read.
std::vector<unsigned> BitmapPixels(HBITMAP bitmap, int& width, int& height);

// Pixels as 0xAARRGGBB, row 0 at the top.
struct ArgbPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned> argb;
    unsigned At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// A DIB section as it is stored: its format, and its pixels with their fourth byte.
struct DibPicture {
    bool dibSection = false;  // false: the other fields are empty
    int bitsPerPixel = 0;
    // Whether its memory holds the top row first (always, for a picture whose rows read
    // the same from the bottom up): 32-bit sections only.
    bool topDown = false;
    ArgbPixels pixels;  // of a 32-bit section only, row 0 at the top
};
DibPicture ReadDibSection(HBITMAP bitmap);

// ---- GDI+ pictures (the caller has GDI+ running) ----
// A bitmap's pixels as premultiplied ARGB, the form the docklet's surfaces hold them in.
ArgbPixels PremultipliedPixels(Gdiplus::GpBitmap* bitmap);
// A PNG file of straight (not premultiplied) ARGB pixels.
void WriteArgbPng(const std::wstring& path, const ArgbPixels& pixels);

}  // namespace qxtest

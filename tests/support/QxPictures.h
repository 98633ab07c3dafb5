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
// A .bmp file, 24 bits per pixel, one colour (0xRRGGBB).
std::string BitmapFileBytes(int width, int height, unsigned rgb);
// The pixels of a bitmap as 0xRRGGBB, row 0 at the top; empty when it cannot be read.
std::vector<unsigned> BitmapPixels(HBITMAP bitmap, int& width, int& height);

// ---- GDI+ pictures (the caller has GDI+ running) ----

// Pixels as 0xAARRGGBB, row 0 at the top.
struct ArgbPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned> argb;
    unsigned At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};
// A bitmap's pixels as premultiplied ARGB, the form the docklet's surfaces hold them in.
ArgbPixels PremultipliedPixels(Gdiplus::GpBitmap* bitmap);
// A PNG file of straight (not premultiplied) ARGB pixels.
void WriteArgbPng(const std::wstring& path, const ArgbPixels& pixels);

}  // namespace qxtest

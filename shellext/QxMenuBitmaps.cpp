#include "QxMenuBitmaps.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qxshell {

namespace {

// One picture's pixels as 0xAARRGGBB, row 0 at the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> argb;
};

BITMAPINFO TopDownInfo(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A new size x size picture, fully transparent; `bits` points at its pixels.
qx::TBitmapHandle NewPicture(int size, DWORD*& bits) {
    BITMAPINFO info = TopDownInfo(size, size);
    void* data = nullptr;
    qx::TBitmapHandle picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &data, nullptr, 0));
    bits = static_cast<DWORD*>(data);
    if (!picture || !bits) return {};
    std::fill(bits, bits + static_cast<size_t>(size) * size, 0u);
    return picture;
}

// Any bitmap's pixels in 32 bits: a 32-bit one keeps its fourth byte, a monochrome one
// reads 0 for its clear bits and white for its set ones.
Pixels ReadPixels(HBITMAP bitmap) {
    Pixels pixels;
    BITMAP description = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof description, &description) || description.bmWidth <= 0 ||
        description.bmHeight <= 0)
        return pixels;
    qx::TMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc) return pixels;
    BITMAPINFO info = TopDownInfo(description.bmWidth, description.bmHeight);
    std::vector<DWORD> argb(static_cast<size_t>(description.bmWidth) * description.bmHeight);
    if (GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(description.bmHeight), argb.data(), &info, DIB_RGB_COLORS) !=
        description.bmHeight)
        return pixels;
    pixels.width = description.bmWidth;
    pixels.height = description.bmHeight;
    pixels.argb = std::move(argb);
    return pixels;
}

// How much of each pixel of a size x size drawing the icon covers, 0 to 255: its alpha
// channel where it has one (a 32-bit image whose fourth bytes are not all 0), else its
// mask. Empty when the icon's images cannot be read.
std::vector<BYTE> IconCoverage(HICON icon, int size) {
    ICONINFO parts = {};
    if (!GetIconInfo(icon, &parts)) return {};
    qx::TBitmapHandle colour(parts.hbmColor);
    qx::TBitmapHandle mask(parts.hbmMask);
    const Pixels image = ReadPixels(colour.Get());
    const bool alpha = std::any_of(image.argb.begin(), image.argb.end(), [](DWORD pixel) { return (pixel >> 24) != 0; });
    Pixels source = alpha ? image : ReadPixels(mask.Get());
    // A monochrome icon has no colour image: its mask holds the AND half above the XOR half.
    if (!colour) source.height /= 2;
    if (source.width <= 0 || source.height <= 0) return {};
    std::vector<BYTE> coverage(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const DWORD pixel = source.argb[static_cast<size_t>(y * source.height / size) * source.width +
                                            static_cast<size_t>(x * source.width / size)];
            coverage[static_cast<size_t>(y) * size + x] =
                alpha ? static_cast<BYTE>(pixel >> 24) : ((pixel & 0xFFFFFF) ? 0 : 255);
        }
    return coverage;
}

}  // namespace

qx::TBitmapHandle IconPicture(HICON icon, int size) {
    const std::vector<BYTE> coverage = IconCoverage(icon, size);
    if (coverage.empty()) return {};
    DWORD* bits = nullptr;
    qx::TBitmapHandle picture = NewPicture(size, bits);
    qx::TMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!picture || !dc) return {};
    {
        // Drawn over transparent black, an icon's colours come out premultiplied by its
        // alpha; a mask icon's opaque pixels come out as they are.
        qx::TSelectedObject selected(dc.Get(), picture.Get());
        if (!DrawIconEx(dc.Get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL)) return {};
    }
    GdiFlush();
    // What the drawing left in the fourth byte depends on the system and the icon's kind:
    // the coverage is put in its place, and no colour exceeds it, so every pixel is valid
    // premultiplied ARGB and a transparent one is empty.
    for (size_t i = 0; i < coverage.size(); ++i) {
        const DWORD alpha = coverage[i];
        DWORD pixel = 0;
        if (alpha != 0) {
            pixel = alpha << 24;
            for (int shift = 0; shift < 24; shift += 8) pixel |= std::min<DWORD>((bits[i] >> shift) & 0xFF, alpha) << shift;
        }
        bits[i] = pixel;
    }
    return picture;
}

qx::TBitmapHandle OpaquePicture(HBITMAP source, int size) {
    BITMAP description = {};
    if (!source || !GetObjectW(source, sizeof description, &description) || description.bmWidth <= 0 ||
        description.bmHeight <= 0)
        return {};
    DWORD* bits = nullptr;
    qx::TBitmapHandle picture = NewPicture(size, bits);
    qx::TMemoryDc target(CreateCompatibleDC(nullptr));
    qx::TMemoryDc from(CreateCompatibleDC(nullptr));
    if (!picture || !target || !from) return {};
    {
        qx::TSelectedObject into(target.Get(), picture.Get());
        qx::TSelectedObject out(from.Get(), source);
        SetStretchBltMode(target.Get(), HALFTONE);
        SetBrushOrgEx(target.Get(), 0, 0, nullptr);
        if (!StretchBlt(target.Get(), 0, 0, size, size, from.Get(), 0, 0, description.bmWidth, description.bmHeight,
                        SRCCOPY))
            return {};
    }
    GdiFlush();
    for (size_t i = 0; i < static_cast<size_t>(size) * size; ++i) bits[i] |= 0xFF000000u;
    return picture;
}

qx::TBitmapHandle BitmapFromIconFile(const std::wstring& path, int size) {
    qx::TKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    char mark[2] = {};
    DWORD read = 0;
    const bool bitmap = ReadFile(file.Get(), mark, sizeof mark, &read, nullptr) && read == 2 && mark[0] == 'B' &&
                        mark[1] == 'M';
    file.Reset();
    if (bitmap) {
        qx::TBitmapHandle loaded(
            static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
        return OpaquePicture(loaded.Get(), size);
    }
    qx::TIconHandle icon(static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE)));
    if (!icon) return {};
    return IconPicture(icon.Get(), size);
}

}  // namespace qxshell

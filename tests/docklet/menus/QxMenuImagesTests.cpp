// Entry images on real GDI+: made at the skin's image size, stretched to the square, and
// shared by path and by system icon index until the menus are loaded again.
#include "QxGdiPlus.h"
#include "QxHandle.h"
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenus.h"
#include "QxPictures.h"
#include "QxTempFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Gdiplus::DllExports;

namespace {

const ARGB kRed = 0xFFFF0000;
const ARGB kBlue = 0xFF0000FF;

// A width x height PNG, its left half red and its right half blue.
void WriteTwoColourPng(const std::wstring& path, int width, int height) {
    TQxGpBitmap bitmap = QxCreateSurfaceBitmap(width, height);
    ASSERT_TRUE(bitmap);
    {
        TQxGpGraphics graphics = QxGraphicsOf(bitmap.Get());
        TQxGpSolidBrush red = QxCreateSolidBrush(kRed);
        TQxGpSolidBrush blue = QxCreateSolidBrush(kBlue);
        GdipFillRectangleI(graphics.Get(), red.Get(), 0, 0, width / 2, height);
        GdipFillRectangleI(graphics.Get(), blue.Get(), width / 2, 0, width - width / 2, height);
    }
    ASSERT_TRUE(QxSaveImageAsPng(bitmap.Get(), path));
}

ARGB Pixel(TQxMenuImage* image, int x, int y) {
    ARGB colour = 0;
    GdipBitmapGetPixel(image->Bitmap(), x, y, &colour);
    return colour;
}

class Images : public ::testing::Test {
protected:
    Images() { menus.Engine().ImageSize = 16; }
    qxtest::DockletFolders folders;
    TQxMenus menus{folders.Root()};
};

TEST_F(Images, FileIsStretchedToTheSquare) {
    const std::wstring path = folders.Docklet() + L"图标 48x32.png";
    WriteTwoColourPng(path, 48, 32);
    TQxMenuImage* image = menus.ImageFromFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Source, ImageSourceFile);
    EXPECT_EQ(image->FilePath, path);
    EXPECT_EQ(QxImageWidth(image->Bitmap()), 16);
    EXPECT_EQ(QxImageHeight(image->Bitmap()), 16);
    Gdiplus::PixelFormat format = 0;
    GdipGetImagePixelFormat(image->Bitmap(), &format);
    EXPECT_EQ(format, QxSurfaceFormat);
    // Stretched, not fitted: colour reaches the top and bottom rows on both sides.
    for (int y : {0, 8, 15}) {
        EXPECT_EQ(Pixel(image, 2, y), kRed) << y;
        EXPECT_EQ(Pixel(image, 13, y), kBlue) << y;
    }
    // The picture was read and let go: its maker can save over it, or remove it.
    WriteTwoColourPng(path, 8, 8);
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST_F(Images, APictureThatAnnouncesTooManyPixelsIsNotDecoded) {
    const std::wstring path = folders.Docklet() + L"huge.png";
    WriteTwoColourPng(path, 5000, 3400);  // 17 million pixels, a decodable file of a few kilobytes
    EXPECT_EQ(menus.ImageFromFile(path), nullptr);
    EXPECT_EQ(menus.ImageCount(), 0);
}

namespace {

// A 16 x 16 icon made from 32-bit pixels (0xAARRGGBB, straight alpha) and a mask whose set
// bits hide the pixel where the icon has no alpha.
HICON MakeIcon(const std::vector<uint32_t>& argb, const std::vector<bool>& hidden) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    qx::TBitmapHandle colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::memcpy(bits, argb.data(), 16 * 16 * 4);
    std::vector<BYTE> maskBits(2 * 16, 0);  // rows of 16 bits, word-aligned
    for (int i = 0; i < 256; ++i)
        if (hidden[static_cast<size_t>(i)]) maskBits[static_cast<size_t>((i / 16) * 2 + (i % 16) / 8)] |= static_cast<BYTE>(0x80 >> (i % 8));
    qx::TBitmapHandle mask(CreateBitmap(16, 16, 1, 1, maskBits.data()));
    ICONINFO icon{TRUE, 0, 0, mask.Get(), colour.Get()};
    return CreateIconIndirect(&icon);
}

}  // namespace

// GdipCreateBitmapFromHICON drops the alpha channel of 32-bit icons on Windows; the folder
// menus' icons keep their soft edges.
TEST(IconPictures, PartialAlphaSurvivesAndMasksCutOut) {
    QxGdiPlusEnsureStarted();
    std::vector<uint32_t> argb(256);
    for (int i = 0; i < 256; ++i) argb[static_cast<size_t>(i)] = i % 16 < 8 ? 0x80FF0000u : 0xFF0000FFu;
    HICON soft = MakeIcon(argb, std::vector<bool>(256, false));
    ASSERT_NE(soft, nullptr);
    TQxGpBitmap picture = QxBitmapFromIcon(soft);
    DestroyIcon(soft);
    ASSERT_TRUE(picture);
    qxtest::ArgbPixels pixels = qxtest::PremultipliedPixels(picture.Get());
    EXPECT_EQ(pixels.At(2, 8), 0x80800000u) << "half-transparent red";
    EXPECT_EQ(pixels.At(12, 8), 0xFF0000FFu);

    std::vector<bool> leftHidden(256);
    for (int i = 0; i < 256; ++i) leftHidden[static_cast<size_t>(i)] = i % 16 < 8;
    HICON masked = MakeIcon(std::vector<uint32_t>(256, 0x0000C000u), leftHidden);
    ASSERT_NE(masked, nullptr);
    TQxGpBitmap cut = QxBitmapFromIcon(masked);
    DestroyIcon(masked);
    ASSERT_TRUE(cut);
    pixels = qxtest::PremultipliedPixels(cut.Get());
    EXPECT_EQ(pixels.At(2, 8), 0u) << "the mask hides it";
    EXPECT_EQ(pixels.At(12, 8), 0xFF00C000u);
}

TEST_F(Images, FilesAreSharedByTheirExactPath) {
    const std::wstring path = folders.Docklet() + L"a.png";
    WriteTwoColourPng(path, 8, 8);
    TQxMenuImage* first = menus.ImageFromFile(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(menus.ImageFromFile(path), first);
    EXPECT_EQ(menus.ImageCount(), 1);
    std::wstring otherCase = folders.Docklet() + L"A.png";
    TQxMenuImage* second = menus.ImageFromFile(otherCase);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(menus.ImageCount(), 2);
}

// A configuration that moves with its folder: relative paths start at the docklet folder
// and are kept as they were written.
TEST_F(Images, RelativePathsStartAtTheDockletFolder) {
    qxtest::MakeFolders(folders.Docklet() + L"Images");
    WriteTwoColourPng(folders.Docklet() + L"Images\\a.png", 8, 8);
    qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", {L"[M]", L"x = \"S\",\"Images\\a.png\""});
    menus.LoadMenus();
    TQxMenuImage* image = menus.Menus(0)->Items(0)->Image;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->FilePath, L"Images\\a.png");
    menus.SaveMenus();
    EXPECT_EQ(qxtest::ReadUtf16Lines(folders.Docklet() + L"QxMenus.ini"),
              (std::vector<std::wstring>{L"[M]", L"x = \"S\",\"Images\\a.png\""}));
}

TEST_F(Images, WhatCannotBeMadeGivesNone) {
    qxtest::WriteBytes(folders.Docklet() + L"broken.png", "not a picture");
    WriteTwoColourPng(folders.Docklet() + L"good.png", 8, 8);
    EXPECT_EQ(menus.ImageFromFile(folders.Docklet() + L"missing.png"), nullptr);
    EXPECT_EQ(menus.ImageFromFile(folders.Docklet() + L"broken.png"), nullptr);
    menus.Engine().ImageSize = 0;
    EXPECT_EQ(menus.ImageFromFile(folders.Docklet() + L"good.png"), nullptr);
    EXPECT_EQ(menus.ImageCount(), 0);
}

TEST_F(Images, ShellIconsAreSharedByTheirSystemIndex) {
    qxtest::TempFolder disk;
    qxtest::WriteBytes(disk / L"one.txt", "1");
    qxtest::WriteBytes(disk / L"two.txt", "2");
    qxtest::MakeFolders(disk / L"sub");
    bool hasTypeName = false;
    TQxMenuImage* one = menus.ImageFromShellIcon(disk / L"one.txt", hasTypeName);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(hasTypeName);
    EXPECT_EQ(one->Source, ImageSourceShellIcon);
    EXPECT_EQ(QxImageWidth(one->Bitmap()), 16);
    hasTypeName = false;
    EXPECT_EQ(menus.ImageFromShellIcon(disk / L"two.txt", hasTypeName), one);
    EXPECT_TRUE(hasTypeName);  // also reported from the cache
    EXPECT_EQ(menus.ImageCount(), 1);
    TQxMenuImage* folder = menus.ImageFromShellIcon(disk / L"sub", hasTypeName);
    ASSERT_NE(folder, nullptr);
    EXPECT_NE(folder, one);
    EXPECT_EQ(menus.ImageCount(), 2);
    EXPECT_EQ(menus.ImageFromShellIcon(disk / L"nothing here.txt", hasTypeName), nullptr);
}

TEST_F(Images, AnotherLoadKeepsOnlyTheImagesItRead) {
    WriteTwoColourPng(folders.Docklet() + L"a.png", 8, 8);
    WriteTwoColourPng(folders.Docklet() + L"b.png", 8, 8);
    auto menusFileNaming = [&](const wchar_t* image) {
        qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini",
                                {L"[M]", L"x = \"IS\",\"" + folders.Docklet() + image + L"\",\"notepad.exe\"",
                                 L"y = \"S\",\"" + folders.Docklet() + image + L"\""});
    };
    menusFileNaming(L"a.png");
    menus.LoadMenus();
    ASSERT_EQ(menus.ImageCount(), 1);
    EXPECT_EQ(menus.Menus(0)->Items(0)->Image, menus.Menus(0)->Items(1)->Image);
    bool hasTypeName = false;
    menus.ImageFromShellIcon(folders.Docklet() + L"a.png", hasTypeName);
    menusFileNaming(L"b.png");
    menus.LoadMenus();
    ASSERT_EQ(menus.ImageCount(), 1);
    EXPECT_EQ(menus.Images(0)->FilePath, folders.Docklet() + L"b.png");
    // An image chosen from a file is saved with its full path; shell icons never are.
    menus.Menus(0)->Items(1)->Image = menus.ImageFromShellIcon(folders.Docklet() + L"a.png", hasTypeName);
    menus.SaveMenus();
    EXPECT_EQ(qxtest::ReadUtf16Lines(folders.Docklet() + L"QxMenus.ini"),
              (std::vector<std::wstring>{L"[M]", L"x = \"IS\",\"" + folders.Docklet() + L"b.png\",\"notepad.exe\",\"\",0,\"\"",
                                         L"y = \"S\","}));
}

}  // namespace

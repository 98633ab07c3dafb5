/*
 * Writes test skins as UTF-16 text lines plus the picture they name. The solid skin packs one 2x2
 * block per frame colour into one PNG and declares one area and one frame per block. Every menu
 * background points at the background frame, and each shared frame key points at its own frame.
 */
#include "QxMenuSkinFiles.h"

#include "QxPictures.h"
#include "QxTempFiles.h"

#include <vector>

namespace qxtest {

namespace {

const unsigned kColours[SolidFrameCount] = {0xFF202020, 0xFF0000C0, 0xFF00C000, 0xFFC00000, 0xFFC0C000,
                                            0xFF00C0C0, 0xFF400040, 0xFF404000, 0xFF800080, 0xFF808000};
const wchar_t* const kBackgroundNames[] = {L"Left Top",  L"Left Bottom", L"Right Top",   L"Right Bottom", L"Top Left",
                                           L"Top Right", L"Bottom Left", L"Bottom Right", L"Normal"};
// Indexed by frame number minus one, starting at SolidNormalItem; the background frame has no key
// here.
const wchar_t* const kSharedFrameKeys[] = {L"Frame Normal Item",         L"Frame Normal Sub Item",
                                           L"Frame Highlighted Item",    L"Frame Highlighted Sub Item",
                                           L"Frame Separator",           L"Frame Normal Scroll Up",
                                           L"Frame Normal Scroll Down",  L"Frame Highlighted Scroll Up",
                                           L"Frame Highlighted Scroll Down"};

std::wstring Number(int n) { return std::to_wstring(n); }

}  // namespace

unsigned SolidColour(SolidFrame frame) { return kColours[frame]; }

void WriteSolidMenuSkin(const std::wstring& folder, const std::wstring& fileName, const SolidSkin& skin) {
    ArgbPixels image;
    image.width = 2 * SolidFrameCount;
    image.height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < image.width; ++x) image.argb.push_back(kColours[x / 2]);
    WriteArgbPng(folder + L"solid.png", image);

    std::vector<std::wstring> lines = {L"[Skin Image]", L"File Name = \"solid.png\"", L"[Areas]",
                                       L"Number Of Areas = " + Number(SolidFrameCount)};
    // Area numbers start at 1, and each covers its frame's block; frame 3, for example, gives Area
    // 4 = 6,0,2,2.
    for (int i = 0; i < SolidFrameCount; ++i) lines.push_back(L"Area " + Number(i + 1) + L" = " + Number(2 * i) + L",0,2,2");
    lines.push_back(L"[Frames]");
    lines.push_back(L"Number Of Frames = " + Number(SolidFrameCount));
    // One element per frame: its block stretched from the frame's top-left to its bottom-right.
    for (int i = 0; i < SolidFrameCount; ++i) {
        lines.push_back(L"[Frame " + Number(i + 1) + L"]");
        lines.push_back(L"Frame Limits = 0,0,1,1");
        lines.push_back(L"Number Of Elements = 1");
        lines.push_back(L"Element 1 = " + Number(i) + L",0,0,0,0,2,0,2,0,2");
    }
    lines.push_back(L"[Menu Metrics]");
    lines.push_back(L"Item Height = " + Number(skin.itemHeight));
    lines.push_back(L"Transparency = " + Number(skin.transparency));
    lines.push_back(L"[Menu Backgrounds]");
    for (int b = 0; b < 9; ++b) {
        // Index 8 is Normal, the submenus' background, which takes normalMargin and a hot spot of
        // 0,0,0; the other eight take margin and the corner code with its offsets.
        std::wstring m = Number(b == 8 ? skin.normalMargin : skin.margin);
        std::wstring hotSpot = b == 8 ? L"0,0,0" : Number(skin.corner) + L"," + Number(skin.hotSpotX) + L"," + Number(skin.hotSpotY);
        // With margin 4, corner 2, hotSpotX 5 and hotSpotY 6, the first line is Background Left
        // Top = 4,4,4,4,2,5,6,0, ending with the background frame.
        lines.push_back(L"Background " + std::wstring(kBackgroundNames[b]) + L" = " + m + L"," + m + L"," + m + L"," + m +
                        L"," + hotSpot + L"," + Number(SolidBackground));
    }
    lines.push_back(L"[Menu Shared Frames]");
    for (int f = SolidNormalItem; f < SolidFrameCount; ++f)
        lines.push_back(std::wstring(kSharedFrameKeys[f - 1]) + L" = " + Number(f));
    lines.insert(lines.end(), {L"[Menu Text]", L"Font = \"Tahoma\",12,\"\"", L"Normal Text Color RGBA = 0,0,0,0",
                               L"Highlighted Text Color RGBA = 0,0,0,0", L"Text Borders = 4,6",
                               L"Image Size = " + Number(skin.imageSize), L"Image Border Left = 2"});
    WriteUtf16Lines(folder + fileName, lines);
}

std::vector<std::wstring> WriteSkinPicture(const std::wstring& folder, const std::wstring& fileName) {
    WriteBytes(folder + fileName, BitmapFileBytes(2, 2, 0x808080));
    return {L"[Skin Image]", L"File Name = \"" + fileName + L"\""};
}

std::wstring SkinPicturePath(const std::wstring& skinPath) {
    size_t dot = skinPath.find_last_of(L'.');
    // Everything from the last dot is swapped, so C:\s\menu.ini gives C:\s\menu.bmp; a path with
    // no dot keeps all of it and gains .bmp.
    return skinPath.substr(0, dot) + L".bmp";
}

void WriteMenuSkin(const std::wstring& path, int itemHeight, int imageSize) {
    std::wstring picture = SkinPicturePath(path);
    // One past the last backslash, so the folder keeps its backslash; with no backslash, npos + 1
    // wraps to 0 and the folder is empty.
    size_t slash = picture.find_last_of(L'\\') + 1;
    std::vector<std::wstring> lines = WriteSkinPicture(picture.substr(0, slash), picture.substr(slash));
    lines.insert(lines.end(), {
                                  L"[Menu Metrics]",
                                  L"Item Height = " + std::to_wstring(itemHeight),
                                  L"Transparency = 255",
                                  L"[Menu Text]",
                                  L"Font = \"Tahoma\",12,\"\"",
                                  L"Normal Text Color RGBA = 0,0,0,255",
                                  L"Image Size = " + std::to_wstring(imageSize),
                              });
    WriteUtf16Lines(path, lines);
}

}  // namespace qxtest

#pragma once
// Skin files for tests. The solid skin: every frame is a block of one colour, so that a painted menu tells by its
// pixels which rows are highlighted, which are separators and where the scroll rows are.
// Captions are drawn invisible (alpha 0): a row shows its frame's colour alone.
#include <string>
#include <vector>

namespace qxtest {

// The frames of the solid skin, in frame order.
enum SolidFrame {
    SolidBackground,
    SolidNormalItem,
    SolidNormalSubItem,
    SolidHighlightedItem,
    SolidHighlightedSubItem,
    SolidSeparator,
    SolidScrollUp,
    SolidScrollDown,
    SolidHighlightedScrollUp,
    SolidHighlightedScrollDown,
    SolidFrameCount
};

// The colour (premultiplied ARGB, all opaque) each frame paints.
unsigned SolidColour(SolidFrame frame);

struct SolidSkin {
    int itemHeight = 20;
    int transparency = 255;
    // Margins of the eight placement backgrounds; their hot spot lies this far from the
    // corner the corner code names (0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right).
    int margin = 4;
    int corner = 0;
    int hotSpotX = 0;
    int hotSpotY = 0;
    // Margins of the submenus' background ("Normal").
    int normalMargin = 4;
    int imageSize = 16;
};

// A small one-colour picture written as `fileName` into `folder`, and the lines of a skin
// file that name it as the skin's picture. A skin loads only with its picture.
std::vector<std::wstring> WriteSkinPicture(const std::wstring& folder, const std::wstring& fileName);

// A skin file with no areas or frames: its rows `itemHeight` high, its entry images
// `imageSize` square, every other number 0. Its picture lies beside it, named as the skin
// with ".bmp" for ".ini" (SkinPicturePath).
void WriteMenuSkin(const std::wstring& path, int itemHeight, int imageSize);
std::wstring SkinPicturePath(const std::wstring& skinPath);

// Writes `folder` + `fileName` and its picture "solid.png" beside it (GDI+ must be running).
void WriteSolidMenuSkin(const std::wstring& folder, const std::wstring& fileName, const SolidSkin& skin = {});

}  // namespace qxtest

#pragma once
// Skin files for tests. The solid skin: every frame is a block of one colour, so that a painted menu tells by its
// pixels which rows are highlighted, which are separators and where the scroll rows are.
// Captions are drawn invisible (alpha 0): a row shows its frame's colour alone.
#include <string>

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
    // Margins of the eight placement backgrounds; their hot spot is their top-left corner.
    int margin = 4;
    // Margins of the submenus' background ("Normal").
    int normalMargin = 4;
    int imageSize = 16;
};

// A skin file without a skin image: its rows `itemHeight` high, its entry images
// `imageSize` square, every other number 0.
void WriteMenuSkin(const std::wstring& path, int itemHeight, int imageSize);

// Writes `folder` + `fileName` and its picture "solid.png" beside it (GDI+ must be running).
void WriteSolidMenuSkin(const std::wstring& folder, const std::wstring& fileName, const SolidSkin& skin = {});

}  // namespace qxtest

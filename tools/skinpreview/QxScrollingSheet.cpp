/*
 * Paints the second sheet: three pictures of one listing, made by QxPictureOfMenu and placed side
 * by side in panels under a two-line title. ScrollStates works out the scroll offsets from one
 * layout of the listing. Every panel takes the size of the largest picture, and the sheet widens
 * if the title is wider than the panels. Backdrop, captions, headings, panels, menus and pointers
 * are then painted in that order, each over the last.
 */
#include "QxScrollingSheet.h"

#include "QxMenuEngine.h"
#include "QxMenuPicture.h"
#include "QxMenuRenderer.h"
#include "QxMenus.h"
#include "QxPreviewDrawing.h"
#include "QxScreen.h"

#include <algorithm>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

const int kTitle = 54;

struct TQxScrollState {
    std::wstring Title;
    std::wstring Note;
    TQxMenuPicture Menu;
};

std::vector<TQxScrollState> ScrollStates(const TQxMenuEngine& engine, TQxMenu& listing) {
    const TQxMenuView view = QxLayOutMenu(engine, QxBackgroundNormal, listing);
    // last is the first entry shown once scrolled to the end: with 30 entries and 12 visible, last
    // is 18, middle 9, and aim min(12, 29) = 12, the fourth row shown. A listing that fits gives
    // last 0; an empty one gives aim −1.
    int last = std::max(listing.ItemCount() - view.VisibleCount, 0);
    int middle = last / 2;
    int aim = std::min(middle + 3, listing.ItemCount() - 1);
    std::vector<TQxScrollState> states;
    states.push_back({L"At the top", L"the mouse on the scroll-down row",
                      QxPictureOfMenu(engine, QxBackgroundNormal, listing, QxHitScrollDown, 0)});
    states.push_back({L"Scrolled by " + std::to_wstring(middle) + L" entries", L"the mouse on an entry",
                      QxPictureOfMenu(engine, QxBackgroundNormal, listing, aim, middle)});
    states.push_back({L"At the end", L"the mouse on the scroll-up row",
                      QxPictureOfMenu(engine, QxBackgroundNormal, listing, QxHitScrollUp, last)});
    return states;
}

}  // namespace

TQxGpBitmap QxDrawScrollingSheet(const TQxMenuEngine& engine, TQxMenu& listing, const std::wstring& skinName) {
    std::vector<TQxScrollState> states = ScrollStates(engine, listing);
    int panelWidth = 0, panelHeight = 0;
    for (const TQxScrollState& s : states) {
        // Every panel gets the size of the largest picture plus QxPanelInner on each side.
        panelWidth = std::max(panelWidth, s.Menu.Width + 2 * QxPanelInner);
        panelHeight = std::max(panelHeight, s.Menu.Height + 2 * QxPanelInner);
    }
    int count = static_cast<int>(states.size());
    // Margins, panels and count − 1 gaps: three panels 200 wide give 40 + 600 + 36 = 676.
    int width = 2 * QxSheetMargin + count * panelWidth + (count - 1) * QxPanelGap;
    int height = QxSheetMargin + kTitle + QxHeadingHeight + panelHeight + QxSheetMargin;
    std::wstring title = skinName + L"  \x2014  a menu that scrolls";
    // The listing is laid out again here only to report how many rows show at once.
    const int shown = QxLayOutMenu(engine, QxBackgroundNormal, listing).VisibleCount;
    std::wstring facts = std::to_wstring(listing.ItemCount()) + L" entries, " + std::to_wstring(shown) +
                         L" shown at once on this " + std::to_wstring(ScreenWidth()) + L" \x00D7 " +
                         std::to_wstring(ScreenHeight()) + L" screen";
    // A title wider than the panels widens the sheet, and the panels stay at the left.
    width = std::max(width, 2 * QxSheetMargin + static_cast<int>(QxCaptionWidth(title, 19, FontStyleBold)));

    TQxGpBitmap sheet = QxSheetSurface(width, height);
    TQxGpGraphics g = QxGraphicsOf(sheet.Get());
    QxDrawBackdrop(g.Get(), width, height);
    QxDrawCaption(g.Get(), title, QxSheetMargin, QxSheetMargin, 19, QxCaptionColor, FontStyleBold);
    QxDrawCaption(g.Get(), facts, QxSheetMargin, QxSheetMargin + 30, 12, QxNoteColor);
    for (int i = 0; i < count; ++i) {
        const TQxScrollState& s = states[static_cast<size_t>(i)];
        Rect panel(QxSheetMargin + i * (panelWidth + QxPanelGap), QxSheetMargin + kTitle + QxHeadingHeight, panelWidth, panelHeight);
        QxDrawHeading(g.Get(), panel, s.Title, s.Note);
        QxDrawPanel(g.Get(), panel);
        // A narrower picture is centred in its panel, and each hangs from the same top inset;
        // Pointer is in menu coordinates, so the picture's corner is added to it.
        int left = panel.X + (panel.Width - s.Menu.Width) / 2, top = panel.Y + QxPanelInner;
        QxPutMenuPicture(g.Get(), s.Menu, left, top);
        if (s.Menu.HasPointer) QxDrawMousePointer(g.Get(), left + s.Menu.Pointer.x, top + s.Menu.Pointer.y);
    }
    return sheet;
}

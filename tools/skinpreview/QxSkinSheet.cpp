/*
 * Composes the skin's preview sheet as one bitmap: a title block of skin facts, a grid of eight
 * panels showing the sample start menu on each docked background, and a bottom row with a
 * three-level submenu cascade beside a legend of the shared row frames. TQxDockedCascade collects
 * menu pictures in coordinates relative to the first menu and grows a bounding Extent as menus and
 * the dock square are added. CascadeOrigin then places that extent inside a panel. QxDrawSkinSheet
 * first builds every cascade and the legend to measure them, sizes cells and panels from those
 * measurements, and only then creates the surface and draws.
 */
#include "QxSkinSheet.h"

#include "QxError.h"
#include "QxMenuEngine.h"
#include "QxMenuPicture.h"
#include "QxMenuRenderer.h"
#include "QxMenus.h"
#include "QxPreviewDrawing.h"
#include "QxPreviewSamples.h"
#include "QxScreen.h"

#include <algorithm>
#include <iterator>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Height reserved above the grid for the title and two caption lines, which are drawn at offsets
// 0, 30 and 47 from the sheet margin.
const int kTitle = 70;
const int kLegendLabelGap = 14;

// Backgrounds 0 to 7 each get a grid panel; AimFor's table and the docked vector are both sized by
// this count.
const int kPointerBackgrounds = 8;
// With 8 backgrounds and 4 columns the grid has (8 + 3) / 4 = 2 rows.
const int kColumns = 4;

// Smallest rectangle covering both; e.g. (0,0,10,10) and (5,-3,10,5) give left 0, top -3, right 15
// and bottom 10, so Rect(0,-3,15,13).
Rect Union(const Rect& a, const Rect& b) {
    int left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
    return Rect(left, top, std::max(a.GetRight(), b.GetRight()) - left, std::max(a.GetBottom(), b.GetBottom()) - top);
}

// The menus opening from a dock on the left are "Left Top" and "Left Bottom", and so on.
TQxDockSide DockSideOf(int background) {
    switch (background) {
        case QxBackgroundLeftTop: case QxBackgroundLeftBottom: return TQxDockSide::Left;
        case QxBackgroundRightTop: case QxBackgroundRightBottom: return TQxDockSide::Right;
        case QxBackgroundTopLeft: case QxBackgroundTopRight: return TQxDockSide::Top;
        // Every other value, including the bottom backgrounds and any background not listed above,
        // counts as a bottom dock.
        default: return TQxDockSide::Bottom;
    }
}

// Menus and the dock icon they open from, relative to the first menu's top-left corner.
struct TQxDockedCascade {
    int Background = 0;
    std::vector<TQxMenuPicture> Menus;
    std::vector<POINT> Origins;
    // Bounding box of all menus and the dock square in cascade coordinates; X and Y may go
    // negative once the dock or a submenu reaches above or left of the first menu.
    Rect Extent;

    void Add(TQxMenuPicture menu, POINT origin) {
        Rect area(origin.x, origin.y, menu.Width, menu.Height);
        // The first area replaces Extent outright, since otherwise the default empty rectangle at
        // the origin would be unioned in.
        Extent = Menus.empty() ? area : Union(Extent, area);
        Menus.push_back(std::move(menu));
        Origins.push_back(origin);
    }
    // The dock's part of the picture: the icon's square across the dock.
    void AddDock() {
        // Needs at least one menu: the dock square is centred on the first menu's hot spot, which
        // is where the icon's centre sits.
        POINT icon = Menus.front().HotSpot;
        Extent = Union(Extent, Rect(icon.x - QxDockThickness / 2, icon.y - QxDockThickness / 2, QxDockThickness,
                                    QxDockThickness));
    }
    // Opens the highlighted entry's submenu at its anchor, as the menu window does.
    void OpenSubmenu(TQxMenuPicture submenu) {
        // Requires a menu already added; the submenu hangs off the most recently opened one.
        const TQxMenuPicture& parent = Menus.back();
        POINT parentOrigin = Origins.back();
        // Places the submenu so its hot spot lands on the parent's anchor; e.g. parent at (0,0)
        // with anchor (200,40) and submenu hot spot (0,4) gives origin (200,36).
        POINT origin{parentOrigin.x + parent.Anchor.x - submenu.HotSpot.x,
                     parentOrigin.y + parent.Anchor.y - submenu.HotSpot.y};
        Add(std::move(submenu), origin);
    }
};

// Against the dock's side of the panel, centred the other way.
POINT CascadeOrigin(const Rect& panel, const TQxDockedCascade& cascade) {
    const Rect& e = cascade.Extent;
    // Centres the extent on both axes first, subtracting e.X and e.Y to turn extent coordinates
    // into a drawing origin; e.g. panel X 100, width 300 and extent X -10, width 200 give x 160,
    // so the extent spans 150 to 350.
    int x = panel.X + (panel.Width - e.Width) / 2 - e.X;
    int y = panel.Y + (panel.Height - e.Height) / 2 - e.Y;
    // One axis is then overridden so the extent touches the panel edge on the dock's side; a left
    // dock in the example gives x 110, putting the extent's left edge at 100.
    switch (DockSideOf(cascade.Background)) {
        case TQxDockSide::Left: x = panel.X - e.X; break;
        case TQxDockSide::Right: x = panel.GetRight() - e.GetRight(); break;
        case TQxDockSide::Top: y = panel.Y - e.Y; break;
        case TQxDockSide::Bottom: y = panel.GetBottom() - e.GetBottom(); break;
    }
    return {x, y};
}

void DrawCascade(GpGraphics* g, const Rect& panel, const TQxDockedCascade& cascade) {
    QxDrawPanel(g, panel);
    POINT at = CascadeOrigin(panel, cascade);
    const TQxMenuPicture& first = cascade.Menus.front();
    // Icon centre in sheet coordinates, where the first menu's hot spot sits.
    POINT icon{at.x + first.HotSpot.x, at.y + first.HotSpot.y};
    QxDrawDock(g, panel, DockSideOf(cascade.Background), icon.x, icon.y);
    // Menus draw in opening order, so each submenu covers its parent where they overlap.
    for (size_t i = 0; i < cascade.Menus.size(); ++i)
        QxPutMenuPicture(g, cascade.Menus[i], at.x + cascade.Origins[i].x, at.y + cascade.Origins[i].y);
    // Marks are drawn after every menu so no menu hides them; each menu from the second on gets a
    // mark at its own hot spot, which lies on its parent's anchor.
    QxDrawHotSpotMark(g, icon.x, icon.y);
    for (size_t i = 1; i < cascade.Menus.size(); ++i) {
        const TQxMenuPicture& menu = cascade.Menus[i];
        QxDrawHotSpotMark(g, at.x + cascade.Origins[i].x + menu.HotSpot.x, at.y + cascade.Origins[i].y + menu.HotSpot.y);
    }
    // The mouse rests in the last menu opened.
    const TQxMenuPicture& last = cascade.Menus.back();
    // Only the last menu's pointer is drawn, and only when its picture records one.
    if (last.HasPointer)
        QxDrawMousePointer(g, at.x + cascade.Origins.back().x + last.Pointer.x,
                           at.y + cascade.Origins.back().y + last.Pointer.y);
}

// Joins the values with commas, e.g. {3, 4} gives "3, 4".
std::wstring Numbers(std::initializer_list<int32_t> values) {
    std::wstring text;
    for (int32_t v : values) text += (text.empty() ? L"" : L", ") + std::to_wstring(v);
    return text;
}

std::wstring BackgroundNote(const TQxMenuEngine& engine, int background) {
    // background must index engine.Backgrounds; the note lists that entry's frame, corner, hot
    // spot and four margins.
    const TQxMenuBackground& bg = engine.Backgrounds[static_cast<size_t>(background)];
    return L"frame " + std::to_wstring(bg.Frame) + L" \x00B7 corner " + std::to_wstring(bg.Corner) +
           L" \x00B7 hot spot " + Numbers({bg.HotSpotX, bg.HotSpotY}) + L" \x00B7 margins " +
           Numbers({bg.MarginLeft, bg.MarginTop, bg.MarginRight, bg.MarginBottom});
}

// Width of a note caption at QxNoteSize plus 8 px, used as a minimum panel width so the heading's
// note fits.
int NoteWidth(const std::wstring& note) { return static_cast<int>(QxCaptionWidth(note, QxNoteSize)) + 8;
}

// Where the mouse rests in each background's menu: shortcuts, the submenu and the folder
// entry in turn, so that every row frame shows highlighted somewhere.
int AimFor(int background, const TQxPreviewSamples& samples) {
    // Indexed by background, so background must be 0 to 7: even backgrounds rest on rows 0 to 3,
    // odd ones alternate the submenu entry and the folder entry.
    const int aims[kPointerBackgrounds] = {0, samples.StartSubmenuEntry, 1, samples.StartFolderEntry,
                                           2, samples.StartSubmenuEntry, 3, samples.StartFolderEntry};
    return aims[background];
}

// ---------------------------------------------------------------------------------------
// The shared frames, each in a row of a menu body, with its key and value beside it.

struct TQxFrameRow {
    const wchar_t* Key;
    int32_t Frame;
};

// Surface holds the painted menu body; Rows and Labels run in parallel, one per frame, and
// LabelWidth is the widest label at size 12.
struct TQxFrameLegend {
    TQxGpBitmap Surface;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<TQxBounds> Rows;
    std::vector<std::wstring> Labels;
    int LabelWidth = 0;
};

TQxFrameLegend MakeFrameLegend(const TQxMenuEngine& engine) {
    const TQxFrameRow rows[] = {
        {L"Frame Normal Item", engine.FrameNormalItem},
        {L"Frame Normal Sub Item", engine.FrameNormalSubItem},
        {L"Frame Highlighted Item", engine.FrameHighlightedItem},
        {L"Frame Highlighted Sub Item", engine.FrameHighlightedSubItem},
        {L"Frame Separator", engine.FrameSeparator},
        {L"Frame Normal Scroll Up", engine.FrameNormalScrollUp},
        {L"Frame Highlighted Scroll Up", engine.FrameHighlightedScrollUp},
        {L"Frame Normal Scroll Down", engine.FrameNormalScrollDown},
        {L"Frame Highlighted Scroll Down", engine.FrameHighlightedScrollDown},
    };
    // The layout gives the rows of a submenu as wide as a short caption.
    TQxMenu menu(nullptr);
    // One shortcut entry per frame row, all with the same fixed caption, so the layout yields nine
    // equal rows.
    for (size_t i = 0; i < std::size(rows); ++i) {
        auto* entry = new TQxMenuItem(&menu);
        entry->Kind = KindShortcut;
        entry->Name = L"\x666E\x901A\x83DC\x5355\x9879";
    }
    const TQxMenuView view = QxLayOutMenu(engine, QxBackgroundNormal, menu);

    TQxFrameLegend legend;
    legend.Width = view.Width;
    legend.Height = view.Height;
    legend.Surface = QxMenuSurface(view.Width, view.Height);
    {
        // The braces end this graphics object's lifetime before QxFadeSurface works on the
        // surface.
        TQxGpGraphics g = QxGraphicsOf(legend.Surface.Get());
        // Paints the Normal background's whole-menu frame first, then each row frame on top of it
        // within the row bounds the layout returned.
        engine.PaintFrame(engine.Backgrounds[QxBackgroundNormal].Frame, 0, 0, view.Width, view.Height, g.Get());
        for (size_t i = 0; i < std::size(rows); ++i) {
            const TQxBounds r = view.Row(static_cast<int>(i));
            engine.PaintFrame(rows[i].Frame, r.X, r.Y, r.Width, r.Height, g.Get());
            legend.Rows.push_back(r);
            legend.Labels.push_back(std::wstring(rows[i].Key) + L" = " + std::to_wstring(rows[i].Frame));
            legend.LabelWidth = std::max(legend.LabelWidth, static_cast<int>(QxCaptionWidth(legend.Labels.back(), 12)));
        }
    }
    // Only the low byte of Transparency is used as opacity, as in SkinFacts.
    QxFadeSurface(legend.Surface.Get(), engine.Transparency & 0xFF);
    return legend;
}

int LegendWidth(const TQxFrameLegend& legend) {
    // Inner padding on both sides around the frame surface, the gap and the widest label.
    return QxPanelInner + legend.Width + kLegendLabelGap + legend.LabelWidth + QxPanelInner;
}

void DrawFrameLegend(GpGraphics* g, const Rect& panel, const TQxFrameLegend& legend) {
    QxDrawPanel(g, panel);
    int content = legend.Width + kLegendLabelGap + legend.LabelWidth;
    // Centres surface plus labels across the panel, and the surface alone down it.
    int left = panel.X + (panel.Width - content) / 2, top = panel.Y + (panel.Height - legend.Height) / 2;
    GdipDrawImageRectI(g, legend.Surface.Get(), left, top, legend.Width, legend.Height);
    for (size_t i = 0; i < legend.Rows.size(); ++i) {
        const TQxBounds& r = legend.Rows[i];
        // Row middle minus 8 so the size-12 caption sits about level with its row; e.g. top 100,
        // row Y 20 and height 24 give 124.
        float y = static_cast<float>(top + r.Y + r.Height / 2) - 8;
        QxDrawCaption(g, legend.Labels[i], static_cast<float>(left + legend.Width + kLegendLabelGap), y, 12,
                      QxCaptionColor);
    }
}

// ---------------------------------------------------------------------------------------

std::wstring SkinFacts(const TQxMenuEngine& engine) {
    std::wstring font = engine.FontName;
    // A font name the lookup does not resolve is reported with a note appended to it.
    if (!QxFontFamilyFromName(engine.FontName)) font += L" (not installed here: sans-serif)";
    return L"rows " + std::to_wstring(engine.ItemHeight) + L" px \x00B7 " + font + L" " +
           std::to_wstring(engine.FontSize) + L" px \x00B7 images " + std::to_wstring(engine.ImageSize) +
           L" px \x00B7 opacity " + std::to_wstring(engine.Transparency & 0xFF) + L" \x00B7 menus scroll after " +
           std::to_wstring(engine.MaxVisibleItems) + L" rows on this " + std::to_wstring(ScreenWidth()) + L" \x00D7 " +
           std::to_wstring(ScreenHeight()) + L" screen";
}

}  // namespace

TQxGpBitmap QxDrawSkinSheet(const TQxMenuEngine& engine, const TQxPreviewSamples& samples,
                            const std::wstring& skinName) {
    // First pass: build every docked single-menu picture and grow the shared cell size to fit the
    // largest extent plus padding and the widest note.
    std::vector<TQxDockedCascade> docked(kPointerBackgrounds);
    Rect cell(0, 0, 0, 0);
    for (int bg = 0; bg < kPointerBackgrounds; ++bg) {
        docked[bg].Background = bg;
        // Each menu sits at the cascade origin and its dock is added after, so the extent covers
        // both.
        docked[bg].Add(QxPictureOfMenu(engine, bg, *samples.Start, AimFor(bg, samples)), POINT{0, 0});
        docked[bg].AddDock();
        cell.Width = std::max(cell.Width, docked[bg].Extent.Width + 2 * QxPanelInner);
        cell.Height = std::max(cell.Height, docked[bg].Extent.Height + 2 * QxPanelInner);
        cell.Width = std::max(cell.Width, NoteWidth(BackgroundNote(engine, bg)));
    }

    TQxDockedCascade cascade;
    cascade.Background = QxBackgroundBottomLeft;
    // A three-level cascade on the bottom-left background: the start menu with its submenu entry
    // highlighted, then two submenus, each opened at the previous menu's anchor.
    cascade.Add(QxPictureOfMenu(engine, cascade.Background, *samples.Start, samples.StartSubmenuEntry), POINT{0, 0});
    cascade.OpenSubmenu(QxPictureOfMenu(engine, QxBackgroundNormal, *samples.Programs, 0));
    cascade.OpenSubmenu(QxPictureOfMenu(engine, QxBackgroundNormal, *samples.Accessories, 1));
    // AddDock comes last but still centres on the first menu's hot spot; the union takes in all
    // three menus already added.
    cascade.AddDock();
    Rect cascadePanel(0, 0, std::max(cascade.Extent.Width + 2 * QxPanelInner, NoteWidth(BackgroundNote(engine, QxBackgroundNormal))),
                      cascade.Extent.Height + 2 * QxPanelInner);

    TQxFrameLegend legend = MakeFrameLegend(engine);
    // Both bottom panels share the taller of the two heights so their bottoms line up.
    Rect legendPanel(0, 0, LegendWidth(legend), std::max(legend.Height + 2 * QxPanelInner, cascadePanel.Height));
    cascadePanel.Height = legendPanel.Height;

    int rows = (kPointerBackgrounds + kColumns - 1) / kColumns;
    int gridWidth = kColumns * cell.Width + (kColumns - 1) * QxPanelGap;
    int bottomWidth = cascadePanel.Width + QxPanelGap + legendPanel.Width;
    // The two share what the grid leaves over, so that both rows end at one edge.
    int spare = std::max(gridWidth - bottomWidth, 0);
    // e.g. a grid of 1000 and a bottom row of 851 leave 149: the cascade gets 74 and the legend
    // 75, taking the odd pixel. If the bottom row is wider, spare is 0 and the sheet widens
    // instead.
    cascadePanel.Width += spare / 2;
    legendPanel.Width += spare - spare / 2;
    int width = 2 * QxSheetMargin + std::max(gridWidth, bottomWidth);
    int gridTop = QxSheetMargin + kTitle;
    // Each grid row takes a heading, a cell and a gap; there are two rows here.
    int bottomTop = gridTop + rows * (QxHeadingHeight + cell.Height + QxPanelGap);
    int height = bottomTop + QxHeadingHeight + cascadePanel.Height + QxSheetMargin;

    TQxGpBitmap sheet = QxSheetSurface(width, height);
    TQxGpGraphics g = QxGraphicsOf(sheet.Get());
    QxDrawBackdrop(g.Get(), width, height);
    QxDrawCaption(g.Get(), skinName + L"  \x2014  Qx Menu skin preview", QxSheetMargin, QxSheetMargin, 19, QxCaptionColor,
                  FontStyleBold);
    QxDrawCaption(g.Get(), SkinFacts(engine), QxSheetMargin, QxSheetMargin + 30, 12, QxNoteColor);
    QxDrawCaption(g.Get(), L"The red ring marks each menu's hot spot: on the dock icon's centre, or on the submenu "
                           L"anchor of its parent's row.",
                  QxSheetMargin, QxSheetMargin + 47, 12, QxNoteColor);

    for (int bg = 0; bg < kPointerBackgrounds; ++bg) {
        // Panels fill row by row, four across, each starting QxHeadingHeight below its row's top
        // to leave room for the heading.
        Rect panel(QxSheetMargin + (bg % kColumns) * (cell.Width + QxPanelGap),
                   gridTop + (bg / kColumns) * (QxHeadingHeight + cell.Height + QxPanelGap) + QxHeadingHeight, cell.Width, cell.Height);
        QxDrawHeading(g.Get(), panel, std::to_wstring(bg) + L"  " + TQxMenuEngine::BackgroundName(bg),
                    BackgroundNote(engine, bg));
        DrawCascade(g.Get(), panel, docked[bg]);
    }

    cascadePanel.X = QxSheetMargin;
    cascadePanel.Y = bottomTop + QxHeadingHeight;
    QxDrawHeading(g.Get(), cascadePanel, L"Submenus on 8  Normal, opened at their anchors",
                BackgroundNote(engine, QxBackgroundNormal));
    DrawCascade(g.Get(), cascadePanel, cascade);

    // The legend sits right of the widened cascade panel, so when spare was shared its right edge
    // meets the grid's.
    legendPanel.X = cascadePanel.GetRight() + QxPanelGap;
    legendPanel.Y = cascadePanel.Y;
    QxDrawHeading(g.Get(), legendPanel, L"Shared row frames", L"each in a row of the Normal background");
    DrawFrameLegend(g.Get(), legendPanel, legend);
    return sheet;
}

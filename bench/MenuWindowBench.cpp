// The menu windows with the default skin: a left click's first pushed frame for a 30-entry
// menu with images, with its window made and with the window a closed menu left, beside its
// floor (the background frame, the captions and one UpdateLayeredWindow of the same size done
// directly) and the parts of the click the floor leaves out, a hover repaint beside the
// painting part of that floor, a menu of 1,000 configured entries, and a folder menu of 2,000
// files and 50 subfolders beside the 30-entry menu: its first frame, all its icons in place
// (and the listing that looked every icon up before showing anything), and its opening again;
// the same folder as a submenu reached by hover, read ahead and cold, beside a 30-entry
// submenu; the first click after the dock starts; and the last icon going while the shell
// holds a lookup.
#include "QxBench.h"
#include "QxFolderListing.h"
#include "QxFolderMenus.h"
#include "QxGdiPlus.h"
#include "QxGdiScopes.h"
#include "QxHandle.h"
#include "QxMenuEngine.h"
#include "QxMenuRootWindow.h"
#include "QxMenuRenderer.h"
#include "QxMenuWindow.h"
#include "QxMenuImages.h"
#include "QxMenus.h"
#include "QxPictures.h"
#include "QxShellLookupGate.h"
#include "QxTempFiles.h"
#include "QxWindowDriver.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

std::wstring Entry(int i, const std::wstring& image) {
    return L"\x8BB0\x4E8B\x672C Notepad " + std::to_wstring(i) + L" = \"IS\",\"" + image + L"\",\"notepad.exe\",,3,";
}

// The least the platform needs for a frame of the menu: its background and captions drawn
// into a surface of its size, and one push of that surface to a layered window.
class Floor {
public:
    Floor(const TQxMenuEngine& engine, const TQxMenu& menu)
        : engine_(engine), menu_(menu), view_(QxLayOutMenu(engine, QxBackgroundNormal, menu)) {
        surface_ = QxCreateSurfaceBitmap(view_.Width, view_.Height);
        graphics_ = QxGraphicsOf(surface_.Get());
        window_.Reset(CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE,
                                  0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    }

    void Paint() {
        GdipGraphicsClear(graphics_.Get(), 0);
        engine_.PaintFrame(engine_.Backgrounds[QxBackgroundNormal].Frame, 0, 0, view_.Width, view_.Height,
                           graphics_.Get());
        for (int i = 0; i < menu_.ItemCount(); ++i) {
            const TQxBounds b = view_.Row(i);
            RectF r(static_cast<REAL>(b.X), static_cast<REAL>(b.Y), static_cast<REAL>(b.Width), static_cast<REAL>(b.Height));
            GdipDrawString(graphics_.Get(), menu_.Items(i)->Name.c_str(), -1, engine_.Font.Get(), &r,
                           engine_.StringFormat.Get(), engine_.NormalTextBrush.Get());
        }
    }
    void Push() {
        qx::TWindowDc screen(nullptr);
        qx::TMemoryDc memory(CreateCompatibleDC(screen.Get()));
        qx::TBitmapHandle bitmap;
        GdipCreateHBITMAPFromBitmap(surface_.Get(), bitmap.Put(), 0);
        qx::TSelectedObject selection(memory.Get(), bitmap.Get());
        POINT position{300, 100}, source{0, 0};
        SIZE size{view_.Width, view_.Height};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(window_.Get(), screen.Get(), &position, &size, memory.Get(), &source, 0, &blend, ULW_ALPHA);
    }

private:
    const TQxMenuEngine& engine_;
    const TQxMenu& menu_;
    TQxMenuView view_;
    TQxGpBitmap surface_;
    TQxGpGraphics graphics_;
    qx::TWindowHandle window_;
};

// What a click does besides the floor's work: the menu with its entry images painted into a
// surface of its own, and a window made hidden, shown once, and destroyed.
void ReportPartsOfTheClick(const TQxMenuEngine& engine, TQxMenu& menu) {
    qxbench::Report("  part: layout (captions measured before)",
                    qxbench::MedianMicroseconds([&] { QxLayOutMenu(engine, QxBackgroundNormal, menu); }));
    const TQxMenuView view = QxLayOutMenu(engine, QxBackgroundNormal, menu);
    qxbench::Report("  part: a surface of the menu's size",
                    qxbench::MedianMicroseconds([&] { QxMenuSurface(view.Width, view.Height); }));
    TQxGpBitmap surface = QxMenuSurface(view.Width, view.Height);
    TQxGpGraphics graphics = QxGraphicsOf(surface.Get());
    qxbench::Report("  part: painting with the entry images", qxbench::MedianMicroseconds([&] {
                        QxRenderMenu(graphics.Get(), engine, QxBackgroundNormal, menu, view, -1);
                    }));
    qxbench::Report("  part: a layered window made, shown and destroyed", qxbench::MedianMicroseconds([] {
                        qx::TWindowHandle window(CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                                                 L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                                                 nullptr, nullptr));
                        ShowWindow(window.Get(), SW_SHOWNOACTIVATE);
                    }));
}

const wchar_t* const kFileTypes[] = {L".txt", L".htm", L".bmp", L".png", L".ini",
                                     L".log", L".csv", L".xml", L".dat", L".qxz"};

// A folder of 2,000 files of ten types and 50 subfolders.
void FillFolder(const qxtest::TempFolder& folder) {
    for (int i = 0; i < 50; ++i) qxtest::MakeFolders(folder / (L"folder " + std::to_wstring(i)));
    for (int i = 0; i < 2000; ++i) qxtest::WriteBytes(folder / (L"file " + std::to_wstring(i) + kFileTypes[i % 10]), "x");
}

// What a folder menu's opening did before its names went out first: the listing, then every
// entry's shell icon looked up on this thread (from the image cache once an icon is in it).
void ListWithEveryIconHere(TQxMenus& menus, TQxFolderMenus& folders, TQxMenu& menu) {
    folders.List(menu);
    folders.Icons().Cancel(menu);
    bool hasTypeName = false;
    for (int i = 0; i < menu.ItemCount(); ++i) {
        const TQxMenuItem& entry = *menu.Items(i);
        if (entry.Kind == KindShortcut) menus.ImageFromShellIcon(entry.Target, hasTypeName);
        if (entry.Kind == KindFolder)
            menus.ImageFromShellIcon(entry.FolderPath.substr(0, entry.FolderPath.size() - 1), hasTypeName);
    }
}

// From the moment the hover delay has passed to the submenu's first frame, for the entry at
// `row` of the menu shown: the entry is highlighted, then the wait is as long as the reading
// ahead takes (at most the half second a hover delay may last); `cold` abandons the reading
// first, as when the pointer came too late for it.
double HoverOpening(TQxMenuRootWindow& root, int row, bool cold) {
    TQxMenuWindow& menu = *root.MenuWindow;
    TQxFolderMenus& folders = root.Folders();
    const POINT anchor = root.Menus().Engine().SubmenuAnchor(menu.View, row);
    const TQxMenuItem& entry = *menu.Menu->Items(row);
    auto highlight = [&] {
        menu.CloseChild();
        folders.Icons().ForgetListings();
        folders.Snapshots().Forget();
        qxtest::MoveMouse(menu.Handle(), anchor.x / 2, anchor.y);
        const std::wstring folder = folders.ReadAheadReading().Folder();
        for (int waited = 0; entry.Kind == KindFolder && waited < 500 && !folders.ReadAheadReading().Arrived(folder);
             waited += 2)
            Sleep(2);
        if (cold) folders.ReadAheadReading().Cancel();
    };
    const double opening = qxbench::MedianMicroseconds(highlight, [&] { menu.OpenHighlighted(); });
    menu.CloseChild();
    qxtest::MoveMouse(menu.Handle(), 1, 1);
    return opening;
}

void ReportFolderByHover(TQxMenuRootWindow& root, int hoverMenu) {
    // The timer's own opening never comes: the bench opens the submenu itself.
    root.Menus().AutoOpenDelay = 1000000;
    root.Popup(300, 100, hoverMenu);
    const double thirty = HoverOpening(root, 1, false);
    const double byHover = HoverOpening(root, 0, false);
    const double cold = HoverOpening(root, 0, true);
    qxbench::Report("30-entry submenu by hover: delay passed to first frame", thirty);
    qxbench::Report("folder by hover, read ahead: delay passed to first frame", byHover);
    qxbench::Report("folder cold (nothing read ahead): delay passed to first frame", cold);
    qxbench::ReportRatio("folder by hover / 30-entry submenu (goal <= 1.5)", byHover, thirty);
    qxbench::ReportRatio("folder cold / 30-entry submenu", cold, thirty);
    root.CloseMenus();
}

// The first click after the dock starts: a new menu root, left idle as the dock leaves it
// once its first icon is made, then the click.
void ReportFirstClickAfterStart(const std::wstring& rootFolder, double floorFrame) {
    std::unique_ptr<TQxMenuRootWindow> fresh;
    const double firstClick = qxbench::MedianMicroseconds(
        [&] {
            fresh.reset();
            fresh = std::make_unique<TQxMenuRootWindow>(rootFolder);
            fresh->PrepareAtIdle(0);
            qxtest::Pump(50);
        },
        [&] { fresh->Popup(300, 100, 0); }, 9);
    fresh.reset();
    qxbench::Report("first click after the dock starts (prepared at idle)", firstClick);
    qxbench::ReportRatio("first click after start / floor (goal <= 1.3)", firstClick, floorFrame);
}

// The last icon goes (the menu root with it) while the shell holds a folder icon's lookup.
void ReportLastIconGoingWhileALookupIsHeld(const std::wstring& rootFolder, int folderMenu) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        qxtest::ShellLookupGate gate(true);
        auto fresh = std::make_unique<TQxMenuRootWindow>(rootFolder);
        fresh->Popup(300, 100, folderMenu);
        qxtest::PumpUntil([&] { return gate.Waiting() == 1; }, 60000);
        const double start = qxbench::NowMicroseconds();
        fresh.reset();
        times.push_back(qxbench::NowMicroseconds() - start);
    }
    std::sort(times.begin(), times.end());
    qxbench::Report("last icon going while a lookup is held (goal <= 50,000 us)", times[times.size() / 2]);
}

void ReportFolderMenu(TQxMenuRootWindow& root, int folderMenu, double click) {
    TQxMenus& menus = root.Menus();
    TQxFolderMenus& folders = root.Folders();
    TQxFolderIcons& icons = folders.Icons();
    auto open = [&] { root.Popup(300, 100, folderMenu); };
    auto close = [&] { root.CloseMenus(); };
    // As at the folder's first opening: neither its reading nor its icons known.
    auto forget = [&] {
        icons.ForgetListings();
        folders.Snapshots().Forget();
    };
    auto closeAndForget = [&] {
        root.CloseMenus();
        forget();
    };
    auto openUntilEveryIcon = [&] {
        open();
        TQxMenu* menu = root.MenuWindow->Menu;
        qxtest::PumpUntil([&] { return !icons.Pending(*menu); }, 600000);
    };
    // Its captions were never measured before: the layout measures every one of them once.
    close();
    double start = qxbench::NowMicroseconds();
    open();
    qxbench::Report("folder of 2,000 files + 50 folders: very first frame", qxbench::NowMicroseconds() - start);
    const double first = qxbench::MedianMicroseconds(closeAndForget, open);
    qxbench::Report("folder: first frame (its icons not known)", first);
    // A folder an icon opens is read at the click: nothing is read ahead for it yet.
    qxbench::ReportRatio("folder an icon opens, first click / 30-entry menu (goal <= 1.5)", first, click);
    const double everyIcon = qxbench::MedianMicroseconds(closeAndForget, openUntilEveryIcon, 5);
    qxbench::Report("folder: click to every icon in place", everyIcon);
    const double before = qxbench::MedianMicroseconds(close, [&] { ListWithEveryIconHere(menus, folders, *menus.Menus(folderMenu)); }, 1);
    qxbench::Report("folder: listing with every icon looked up first (as before)", before);
    qxbench::ReportRatio("every icon in place / listing as before (goal <= 1)", everyIcon, before);
    closeAndForget();
    openUntilEveryIcon();
    // What no opening can go below: the folder read from the disk and sorted, as every
    // opening reads it.
    const std::wstring folder = menus.Menus(folderMenu)->FolderPath;
    const double reading = qxbench::MedianMicroseconds([&] { QxReadFolder(folder); });
    qxbench::Report("folder: reading and sorting its 2,050 entries alone", reading);
    qxbench::ReportRatio("reading alone / 30-entry menu", reading, click);
    TQxMenu& listed = *menus.Menus(folderMenu);
    qxbench::Report("  part: listing it, names only (its icons not known)",
                    qxbench::MedianMicroseconds(forget, [&] { folders.List(listed); }));
    qxbench::Report("  part: listing it again, nothing changed", qxbench::MedianMicroseconds([&] { folders.List(listed); }));
    const double again = qxbench::MedianMicroseconds(close, open);
    qxbench::Report("folder: opened again, nothing changed", again);
    qxbench::ReportRatio("folder opened again / 30-entry menu (goal <= 1.2)", again, click);
    close();
}

}  // namespace

int main() {
    QxGdiPlusEnsureStarted();
    {
        qxtest::DockletFolders folders;
        qxtest::CopyTree(qxtest::ExeFolder() + L"\\SKINS", folders.Skins());
        qxtest::ArgbPixels picture;
        picture.width = picture.height = 16;
        picture.argb.assign(256, 0xFF3080E0);
        qxtest::WriteArgbPng(folders.Docklet() + L"picture.png", picture);
        qxtest::TempFolder bigFolder;
        FillFolder(bigFolder);

        std::vector<std::wstring> lines = {L"[Thirty]"};
        for (int i = 0; i < 30; ++i) lines.push_back(Entry(i, L"picture.png"));
        lines.push_back(L"[Thousand]");
        for (int i = 0; i < 1000; ++i) lines.push_back(Entry(i, L"picture.png"));
        lines.push_back(L"[*" + bigFolder.Path() + L"]");
        lines.push_back(L"[Hover]");
        lines.push_back(L"Big = \"F\",,\"" + bigFolder.Path() + L"\"");
        lines.push_back(L"Thirty = \"IM\",\"\",\"Thirty\"");
        qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", lines);
        qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenu.ini", {L"[Sounds]", L"Menu Opened = \"\""});

        TQxMenuRootWindow root(folders.Root());
        TQxMenus& menus = root.Menus();
        TQxMenuEngine& engine = menus.Engine();
        auto close = [&] { root.CloseMenus(); };

        // The first opening of the 1,000-entry menu measures every caption.
        double start = qxbench::NowMicroseconds();
        root.Popup(300, 100, 1);
        double thousandFirst = qxbench::NowMicroseconds() - start;
        close();

        // A click after the last icon's windows went (the first of a session) makes its window;
        // the next clicks show the kept one.
        double firstClick = qxbench::MedianMicroseconds(
            [&] {
                close();
                root.KeptWindows().Clear();
            },
            [&] { root.Popup(300, 100, 0); });
        double click = qxbench::MedianMicroseconds(close, [&] { root.Popup(300, 100, 0); });
        qxbench::Report("click to first pushed frame, no window kept (first click)", firstClick);
        qxbench::Report("click to first pushed frame, 30 entries with images", click);
        TQxMenu& thirty = *menus.Menus(0);
        Floor floor(engine, thirty);
        double floorPaint = qxbench::MedianMicroseconds([&] { floor.Paint(); });
        double floorFrame = qxbench::MedianMicroseconds([&] {
            floor.Paint();
            floor.Push();
        });
        qxbench::Report("background + captions + one UpdateLayeredWindow (floor)", floorFrame);
        qxbench::ReportRatio("first click to first frame / floor", firstClick, floorFrame);
        qxbench::ReportRatio("click to first frame / floor (goal <= 1.3)", click, floorFrame);
        ReportFirstClickAfterStart(folders.Root(), floorFrame);
        ReportPartsOfTheClick(engine, thirty);

        root.Popup(300, 100, 0);
        HWND window = root.MenuWindow->Handle();
        int row = 0;
        double hover = qxbench::MedianMicroseconds([&] {
            row = row == 3 ? 5 : 3;
            POINT p = engine.SubmenuAnchor(root.MenuWindow->View, row);
            qxtest::MoveMouse(window, p.x / 2, p.y);
        });
        qxbench::Report("hover repaint (highlight moves, one push)", hover);
        qxbench::Report("painting part of the floor: background + captions", floorPaint);
        qxbench::ReportRatio("hover repaint / floor frame (painting and one push)", hover, floorFrame);
        qxbench::ReportRatio("hover repaint / painting part of the floor", hover, floorPaint);

        double thousand = qxbench::MedianMicroseconds(close, [&] { root.Popup(300, 100, 1); });
        qxbench::Report("open the 1,000-entry menu, first time", thousandFirst);
        qxbench::Report("open the 1,000-entry menu again", thousand);
        qxbench::ReportRatio("1,000-entry menu again / 30-entry menu", thousand, click);
        close();
        ReportFolderMenu(root, 2, click);
        ReportFolderByHover(root, 3);
        ReportLastIconGoingWhileALookupIsHeld(folders.Root(), 2);
    }
    QxGdiPlusShutdown();
    return 0;
}

// The cascade on real windows: the menu root opens the first menu beside a point, and the
// tests act as the user does, with mouse, wheel, keyboard and activation messages sent to the
// windows, the thread's messages pumped so the real 10 ms timers tick. What the user would
// see is read back: window rectangles, the pixels of the surface each window pushes, the
// sounds handed to the system and the programs started.
#include "QxDriveKinds.h"
#include "QxFolderIcons.h"
#include "QxFolderReadGate.h"
#include "QxFolderSnapshots.h"
#include "QxGdiPlus.h"
#include "QxHandle.h"
#include "QxImportPatch.h"
#include "QxMenuDpi.h"
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenuPlacement.h"
#include "QxMenuRenderer.h"
#include "QxMenuRootWindow.h"
#include "QxMenuSkinFiles.h"
#include "QxMenuWindow.h"
#include "QxMenus.h"
#include "QxMessageBoxes.h"
#include "QxPictures.h"
#include "QxShellLookupGate.h"
#include "QxSystemObjects.h"
#include "QxTempFiles.h"
#include "QxWin32.h"
#include "QxSoundRecorder.h"
#include "QxWindowDriver.h"

#include <gtest/gtest.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using qxtest::WriteUtf16Lines;

namespace {

// The solid skin's rows and margins.
const int kItemHeight = qxtest::SolidSkin{}.itemHeight;
const int kMargin = qxtest::SolidSkin{}.margin;

unsigned Colour(qxtest::SolidFrame frame) { return qxtest::SolidColour(frame); }

class Cascade : public ::testing::Test {
protected:
    void SetUp() override {
        QxGdiPlusEnsureStarted();
        sounds.Clear();
        for (const wchar_t* sound : {L"SoundMenuOpened.wav", L"SoundSubmenuOpened.wav", L"SoundCommandExecuted.wav",
                                     L"SoundCommandFailed.wav", L"select.wav"})
            qxtest::WriteBytes(folders.Docklet() + sound, "RIFF");
    }
    void TearDown() override { root.reset(); }

    // The configuration: the solid skin, the hover delay in ticks and the menus file.
    void Start(const std::vector<std::wstring>& menus, int delay = 3, qxtest::SolidSkin skin = {}) {
        skin.transparency = 200;
        qxtest::WriteSolidMenuSkin(folders.Skins(), L"QxSkinMenuAqua.ini", skin);
        WriteUtf16Lines(folders.Docklet() + L"QxMenu.ini",
                        {L"[Settings]", L"Auto Open Delay (in 10ms) = " + std::to_wstring(delay), L"[Sounds]",
                         L"Item Selected = \"select.wav\""});
        WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", menus);
        root = std::make_unique<TQxMenuRootWindow>(folders.Root());
    }

    TQxMenuWindow& Open(int x = 300, int y = 200, int index = 0) {
        root->Popup(x, y, index);
        sounds.Clear();
        return *root->MenuWindow;
    }

    // The middle of a row of entries (row 0 is the first row below the top margin).
    static POINT Row(const TQxMenuWindow& window, int row) {
        return POINT{window.Width / 2, kMargin + row * kItemHeight + kItemHeight / 2};
    }
    static void MoveTo(TQxMenuWindow& window, int row) {
        POINT p = Row(window, row);
        qxtest::MoveMouse(window.Handle(), p.x, p.y);
    }
    static unsigned RowColour(const TQxMenuWindow& window, int row) {
        POINT p = Row(window, row);
        return qxtest::PremultipliedPixels(window.Surface()).At(p.x, p.y);
    }
    // Pumps until the window has a child, or five seconds passed: the timer's messages come
    // late on a loaded machine.
    static bool ChildOpens(TQxMenuWindow& window) {
        return qxtest::PumpUntil([&] { return window.ChildWindow != nullptr; }, 5000);
    }

    qxtest::DockletFolders folders;
    qxtest::MessageBoxCatcher boxes;
    qxtest::SoundRecorder sounds;
    std::unique_ptr<TQxMenuRootWindow> root;
};

const std::vector<std::wstring> kMainAndTools = {
    L"[Main]", L"Notes = \"IS\",,\"notepad.exe\"", L"Gap = \"S\"", L"Tools = \"IM\",,\"Tools\"", L"Last = \"IS\",,\"x.exe\"",
    L"[Tools]", L"Hammer = \"IS\",,\"hammer.exe\"", L"Saw = \"IS\",,\"saw.exe\"",
};

// kMainAndTools with "Disk", a folder entry listing `folder`, as its second entry.
std::vector<std::wstring> MainAndToolsWithFolder(const std::wstring& folder) {
    std::vector<std::wstring> menus = kMainAndTools;
    menus.insert(menus.begin() + 2, L"Disk = \"F\",,\"" + folder + L"\"");
    return menus;
}

// "Long", a menu of 40 shortcuts that scrolls, its entry `submenuAt` (if any) opening
// "Tools" instead.
std::vector<std::wstring> LongMenu(int submenuAt = -1) {
    std::vector<std::wstring> menus = {L"[Long]"};
    for (int i = 0; i < 40; ++i)
        menus.push_back(i == submenuAt ? std::wstring(L"Tools = \"IM\",,\"Tools\"")
                                       : L"Entry " + std::to_wstring(i) + L" = \"IS\",,\"x.exe\"");
    menus.insert(menus.end(), {L"[Tools]", L"Hammer = \"IS\",,\"hammer.exe\""});
    return menus;
}

// ---- Opening ----

TEST_F(Cascade, TheFirstMenuOpensBesideThePointOnTheBackgroundOfTheNearestEdge) {
    struct Case {
        POINT point;
        int background;
        bool leftOfPoint;  // the menu crosses the right edge and goes left by its width
        bool abovePoint;   // the menu reaches the bottom edge and ends one pixel above it
    };
    // On the monitor the tests run on; the solid skin's hot spot is the menu's top-left corner.
    const RECT screen = QxMonitorRectAt(POINT{0, 0});
    const LONG width = screen.right - screen.left, height = screen.bottom - screen.top;
    const Case cases[] = {{{screen.left + 100, screen.bottom - 24}, 6, false, true},
                          {{screen.right - 10, screen.top + height / 2 - 12}, 2, true, false},
                          {{screen.left + width / 2, screen.top + height / 2}, 7, false, false},
                          {{screen.left + 10, screen.top + 300}, 0, false, false},
                          {{screen.left + 300, screen.top + 10}, 4, false, false}};
    Start(kMainAndTools);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        sounds.Clear();
        root->Popup(c.point.x, c.point.y, 0);
        TQxMenuWindow& menu = *root->MenuWindow;
        EXPECT_EQ(sounds.Names(), std::vector<std::wstring>{L"SoundMenuOpened.wav"});
        EXPECT_EQ(menu.BackgroundIndex, c.background);
        EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{menu.Handle()});
        EXPECT_EQ(GetForegroundWindow(), menu.Handle());
        // Four rows between the margins; the hot spot (the top-left corner) on the point as far
        // as the screen allows, the whole menu on it.
        EXPECT_EQ(menu.Height, 2 * kMargin + 4 * kItemHeight);
        RECT rect = qxtest::WindowRect(menu.Handle());
        EXPECT_EQ(rect.left, c.leftOfPoint ? c.point.x - menu.Width : c.point.x);
        EXPECT_EQ(rect.top, c.abovePoint ? screen.bottom - menu.Height - 1 : c.point.y);
        EXPECT_EQ(rect.right - rect.left, menu.Width);
        EXPECT_EQ(rect.bottom - rect.top, menu.Height);
        // The skin's transparency goes with the push; the pixels are painted opaque.
        EXPECT_EQ(menu.Alpha, 200);
        EXPECT_EQ(menu.UpdateFlags, static_cast<DWORD>(ULW_ALPHA));
        EXPECT_EQ(RowColour(menu, 0), Colour(qxtest::SolidNormalItem));
        EXPECT_EQ(RowColour(menu, 1), Colour(qxtest::SolidSeparator));
        EXPECT_EQ(RowColour(menu, 2), Colour(qxtest::SolidNormalSubItem));
    }
}

TEST_F(Cascade, AMenuTallerThanTheScreenIsShortenedByTensAndStartsAtTheTop) {
    std::vector<std::wstring> menus = {L"[Long]"};
    for (int i = 0; i < 60; ++i) menus.push_back(L"Entry " + std::to_wstring(i) + L" = \"IS\",,\"x.exe\"");
    qxtest::SolidSkin skin;
    skin.margin = 300;  // 25 rows and two scroll rows between margins of 300: 1140 pixels
    Start(menus, 3, skin);
    root->Popup(600, 500, 0);
    TQxMenuWindow& menu = *root->MenuWindow;
    ASSERT_EQ(menu.View.Height, 600 + 27 * kItemHeight);
    EXPECT_EQ(menu.Height, 1020);
    RECT rect = qxtest::WindowRect(menu.Handle());
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, 1020);
}

TEST_F(Cascade, ASubmenuThatWouldCrossTheRightEdgeComesOverToTheParentsLeft) {
    Start(kMainAndTools, 1);
    TQxMenuWindow& menu = Open(1270, 100);  // Right Top: the menu lies left of the point
    MoveTo(menu, 2);
    ASSERT_TRUE(ChildOpens(menu));
    TQxMenuWindow& child = *menu.ChildWindow;
    EXPECT_EQ(child.BackgroundIndex, 8);
    POINT anchor{menu.Left + menu.Width - kMargin, menu.Top + kMargin + 2 * kItemHeight + kItemHeight / 2};
    EXPECT_EQ(child.Left, anchor.x - child.Width - menu.Width / 4 * 3);
    EXPECT_EQ(child.Top, anchor.y);
    EXPECT_EQ(qxtest::WindowRect(child.Handle()).left, child.Left);
}

TEST_F(Cascade, OnASecondMonitorTheMenusKeepToThatMonitor) {
    // A monitor right of the primary one, as the system would report it for points on it.
    const RECT second{1280, 0, 2560, 1024};
    QxSetMonitorLookup([&](POINT p) { return p.x >= 1280 ? second : RECT{0, 0, 1280, 1024}; });
    Start(kMainAndTools, 1);
    TQxMenuWindow& menu = Open(2550, 500);  // near the second monitor's right edge
    EXPECT_EQ(menu.BackgroundIndex, 2);     // Right Top of that monitor
    EXPECT_EQ(menu.Left, 2550 - menu.Width);
    EXPECT_EQ(qxtest::WindowRect(menu.Handle()).left, 2550 - menu.Width);
    MoveTo(menu, 2);
    ASSERT_TRUE(ChildOpens(menu));
    TQxMenuWindow& child = *menu.ChildWindow;
    EXPECT_GE(child.Left, 1280);  // over to the parent's left, still on the second monitor
    EXPECT_LT(child.Left + child.Width, 2560);
    root->CloseMenus();
    root->Popup(1285, 1020, 0);  // its bottom-left corner: fitted up, never left of 1280
    EXPECT_EQ(root->MenuWindow->BackgroundIndex, 6);
    EXPECT_EQ(root->MenuWindow->Left, 1285);
    EXPECT_EQ(root->MenuWindow->Top, 1024 - root->MenuWindow->Height - 1);
    QxSetMonitorLookup(nullptr);
}

// The rows come from the monitor the menu opens on: on one lower than the primary screen the
// window, fitted to that monitor, still holds the scroll-down row.
TEST_F(Cascade, OnALowerMonitorTheRowsComeFromThatMonitor) {
    const RECT low{1280, 0, 2560, 500};
    QxSetMonitorLookup([&](POINT p) { return p.x >= 1280 ? low : RECT{0, 0, 1280, 1024}; });
    Start(LongMenu());
    TQxMenuWindow& menu = Open(1300, 10);
    const RECT window = qxtest::WindowRect(menu.Handle());
    QxSetMonitorLookup(nullptr);
    ASSERT_TRUE(menu.View.HasScrollRows);
    const TQxBounds& down = menu.View.ScrollDownBounds;
    EXPECT_LE(down.Y + down.Height, window.bottom - window.top);
    EXPECT_LE(window.bottom, low.bottom);
}

// A name longer than the monitor is wide: the menu stays as wide as the monitor's work area,
// the name ends in an ellipsis inside its row, and the submenu rows keep their arrows on the
// screen.
TEST_F(Cascade, AVeryLongNameIsCutToTheWorkAreaWidth) {
    const RECT monitor{0, 0, 800, 600};
    QxSetMonitorLookup([&](POINT) { return monitor; });
    Start({L"[Main]", L"Long = \"IS\",,\"x.exe\"", L"Tools = \"IM\",,\"Tools\"", L"[Tools]",
           L"Saw = \"IS\",,\"saw.exe\""});
    TQxMenus& menus = root->Menus();
    menus.Menus(0)->Items(0)->Name = std::wstring(331, L'W');
    TQxMenuWindow& menu = Open(100, 100);
    const RECT window = qxtest::WindowRect(menu.Handle());
    QxSetMonitorLookup(nullptr);
    EXPECT_EQ(window.right - window.left, 800);
    EXPECT_GE(window.left, monitor.left);
    EXPECT_LE(window.right, monitor.right);
    const qxtest::ArgbPixels pixels = qxtest::PremultipliedPixels(menu.Surface());
    const int rowEnd = menu.Width - kMargin - 1;
    EXPECT_EQ(pixels.At(rowEnd, Row(menu, 0).y), Colour(qxtest::SolidNormalItem)) << "the caption ends inside its row";
    EXPECT_EQ(pixels.At(rowEnd, Row(menu, 1).y), Colour(qxtest::SolidNormalSubItem));
}

// A submenu that opens a menu above it again: the first menu shows on its placement
// background, the same menu below on the submenus' one with other margins. Each window keeps
// its own rows, for what it paints and what a point hits.
TEST_F(Cascade, AMenuShownTwiceInOneCascadeKeepsEachWindowsRows) {
    qxtest::SolidSkin skin;
    skin.normalMargin = kMargin + kItemHeight;  // a submenu's rows lie one row lower
    Start({L"[A]", L"First = \"IS\",,\"x.exe\"", L"To B = \"IM\",,\"B\"", L"Last = \"IS\",,\"y.exe\"", L"[B]",
           L"To A = \"IM\",,\"A\""},
          1, skin);
    TQxMenuWindow& first = Open();
    MoveTo(first, 1);
    ASSERT_TRUE(ChildOpens(first));
    TQxMenuWindow& b = *first.ChildWindow;
    qxtest::MoveMouse(b.Handle(), b.Width / 2, skin.normalMargin + kItemHeight / 2);
    ASSERT_TRUE(ChildOpens(b));
    TQxMenuWindow& again = *b.ChildWindow;
    ASSERT_EQ(again.Menu, first.Menu);

    MoveTo(first, 2);  // the first window's "Last", by its own rows
    EXPECT_EQ(first.HighlightIndex(), 2);
    EXPECT_EQ(RowColour(first, 2), Colour(qxtest::SolidHighlightedItem));
    EXPECT_EQ(RowColour(first, 0), Colour(qxtest::SolidNormalItem));
    qxtest::MoveMouse(again.Handle(), again.Width / 2, skin.normalMargin + kItemHeight / 2);
    EXPECT_EQ(again.HighlightIndex(), 0);
}

// The point a skin names as its hot spot, measured from the corner it names, lies on the
// popup point.
TEST_F(Cascade, TheSkinsHotSpotLiesOnThePoint) {
    struct Case {
        int corner;
        bool fromRight, fromBottom;
    };
    for (Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
        SCOPED_TRACE(c.corner);
        qxtest::SolidSkin skin;
        skin.corner = c.corner;
        skin.hotSpotX = 12;
        skin.hotSpotY = 7;
        Start(kMainAndTools, 1, skin);
        TQxMenuWindow& menu = Open(400, 300);
        const RECT rect = qxtest::WindowRect(menu.Handle());
        EXPECT_EQ(rect.left, 400 - (c.fromRight ? menu.Width - 12 : 12));
        EXPECT_EQ(rect.top, 300 - (c.fromBottom ? menu.Height - 7 : 7));
        root.reset();
    }
}

// What the window is to the system: every point is client area (a caption would make each
// click a drag), double clicks arrive as such, and the pointer is a hand. It is shown only
// once its first frame is in its surface, and a right click on it does nothing.
// The colour of the first row in the surface of a menu window as it is shown.
unsigned ShownRowColour = 0;
LRESULT CALLBACK ReadSurfaceWhenShown(int code, WPARAM wParam, LPARAM lParam) noexcept {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam) {
        auto* window = reinterpret_cast<TQxLayeredWindow*>(GetWindowLongPtrW(message->hwnd, GWLP_USERDATA));
        if (window && window->Surface())
            ShownRowColour = qxtest::PremultipliedPixels(window->Surface()).At(window->Width / 2, kMargin + kItemHeight / 2);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Cascade, TheMenuWindowIsAClientAreaWithDoubleClicksAndShowsOnlyPainted) {
    Start(kMainAndTools, 1);
    ShownRowColour = 0;
    qx::THookHandle watch(SetWindowsHookExW(WH_CALLWNDPROC, &ReadSurfaceWhenShown, nullptr, GetCurrentThreadId()));
    TQxMenuWindow& menu = Open();
    EXPECT_EQ(ShownRowColour, Colour(qxtest::SolidNormalItem));
    HWND window = menu.Handle();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(qxtest::WindowRect(window).left + 5, qxtest::WindowRect(window).top + 5)),
              HTCLIENT);
    EXPECT_TRUE(GetClassLongPtrW(window, GCL_STYLE) & CS_DBLCLKS);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)), LoadCursorW(nullptr, IDC_HAND));

    POINT p = Row(menu, 0);
    SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    qxtest::Pump(50);
    EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{window});
    EXPECT_TRUE(sounds.Names().empty());
    EXPECT_TRUE(boxes.Caught().empty());
}

// While the dock is idle after its first icon, the first menu's window is made ready, hidden,
// with a surface of the menu's size: the first click shows it and makes none. A folder menu
// and a cascade already open get nothing.
TEST_F(Cascade, TheFirstMenusWindowIsMadeReadyAtIdle) {
    Start(kMainAndTools, 1);
    root->PrepareAtIdle(0);
    qxtest::Pump(100);
    ASSERT_EQ(root->KeptWindows().Count(), 1u);
    root->PrepareAtIdle(0);
    qxtest::Pump(100);
    EXPECT_EQ(root->KeptWindows().Count(), 1u) << "made once";
    EXPECT_TRUE(qxtest::MenuWindows().empty()) << "hidden";
    TQxMenuWindow& menu = Open();
    EXPECT_EQ(root->KeptWindows().Count(), 0u) << "the first menu took it";
    EXPECT_TRUE(IsWindowVisible(menu.Handle()));
    EXPECT_EQ(RowColour(menu, 0), Colour(qxtest::SolidNormalItem));
    root->PrepareAtIdle(0);
    qxtest::Pump(100);
    EXPECT_EQ(root->KeptWindows().Count(), 0u) << "nothing while a cascade is open";
    EXPECT_TRUE(boxes.Caught().empty());
}

// The next cascade shows the windows of the last one again: hidden in between, each shown
// only once its new menu is painted, first among the topmost windows.
TEST_F(Cascade, TheNextCascadeShowsTheLastOnesWindowsAgainPaintedBeforeShown) {
    Start(kMainAndTools, 1);
    TQxMenuWindow& first = Open(300, 200);
    MoveTo(first, 2);
    ASSERT_TRUE(ChildOpens(first));
    const std::vector<HWND> before = {first.Handle(), first.ChildWindow->Handle()};
    root->CloseMenus();
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    for (HWND window : before) EXPECT_TRUE(IsWindow(window)) << "kept, hidden";

    // Something else topmost came over them meanwhile.
    qx::TWindowHandle other(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0,
                                            0, 50, 50, nullptr, nullptr, nullptr, nullptr));
    ShownRowColour = 0;
    qx::THookHandle watch(SetWindowsHookExW(WH_CALLWNDPROC, &ReadSurfaceWhenShown, nullptr, GetCurrentThreadId()));
    TQxMenuWindow& tools = Open(600, 400, 1);
    EXPECT_EQ(ShownRowColour, Colour(qxtest::SolidNormalItem));
    EXPECT_NE(std::find(before.begin(), before.end(), tools.Handle()), before.end());
    EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{tools.Handle()});
    RECT rect = qxtest::WindowRect(tools.Handle());
    EXPECT_EQ(rect.left, 600);
    EXPECT_EQ(rect.bottom - rect.top, 2 * kMargin + 2 * kItemHeight);
    EXPECT_EQ(RowColour(tools, 0), Colour(qxtest::SolidNormalItem));
    EXPECT_TRUE(GetWindowLongW(tools.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    for (HWND above = GetWindow(tools.Handle(), GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
        EXPECT_NE(above, other.Get()) << "the other topmost window stays below the menu";
}

// A folder menu is listed at each opening: what the folder gained since shows the next time.
TEST_F(Cascade, AFolderMenuIsListedAfreshAtEachOpening) {
    qxtest::TempFolder listed;
    qxtest::WriteBytes(listed / L"a.txt", "a");
    Start(MainAndToolsWithFolder(listed.Path()), 1);
    auto listedNames = [&] {
        TQxMenuWindow& menu = Open();
        MoveTo(menu, 1);
        std::vector<std::wstring> names;
        if (!ChildOpens(menu)) return names;
        for (int i = 0; i < menu.ChildWindow->Menu->ItemCount(); ++i) names.push_back(menu.ChildWindow->Menu->Items(i)->Name);
        root->CloseMenus();
        return names;
    };
    EXPECT_EQ(listedNames(), std::vector<std::wstring>{L"a"});
    qxtest::WriteBytes(listed / L"b.txt", "b");
    EXPECT_EQ(listedNames(), (std::vector<std::wstring>{L"a", L"b"}));
}

// ---- Hovering ----

TEST_F(Cascade, HoveringHighlightsEntriesAndOpensTheSubmenuWhenTheDelayIsOver) {
    Start(kMainAndTools, 5);
    TQxMenuWindow& menu = Open();
    MoveTo(menu, 0);
    EXPECT_EQ(menu.HighlightIndex(), 0);
    EXPECT_EQ(sounds.Names(), std::vector<std::wstring>{L"select.wav"});
    EXPECT_EQ(RowColour(menu, 0), Colour(qxtest::SolidHighlightedItem));

    // A separator keeps the entry highlighted and its countdown running.
    uint64_t dueAt = menu.Navigation.AutoOpenDueAt;
    MoveTo(menu, 1);
    EXPECT_EQ(menu.HighlightIndex(), 0);
    EXPECT_TRUE(menu.Navigation.AutoOpenPending);
    EXPECT_EQ(menu.Navigation.AutoOpenDueAt, dueAt);
    EXPECT_EQ(sounds.Calls().size(), 1u);

    MoveTo(menu, 2);
    EXPECT_EQ(RowColour(menu, 0), Colour(qxtest::SolidNormalItem));
    EXPECT_EQ(RowColour(menu, 2), Colour(qxtest::SolidHighlightedSubItem));
    EXPECT_TRUE(menu.Navigation.AutoOpenPending);
    EXPECT_EQ(menu.ChildWindow, nullptr);
    ASSERT_TRUE(ChildOpens(menu));
    TQxMenuWindow* child = menu.ChildWindow.get();
    EXPECT_EQ(sounds.Names(), (std::vector<std::wstring>{L"select.wav", L"select.wav", L"SoundSubmenuOpened.wav"}));
    EXPECT_EQ(menu.Navigation.OpenedIndex, 2);
    EXPECT_EQ(qxtest::MenuWindows(), (std::vector<HWND>{menu.Handle(), child->Handle()}));
    EXPECT_EQ(GetForegroundWindow(), child->Handle());

    // Off to another entry and back before the delay is over: the same submenu, active again.
    MoveTo(menu, 3);
    MoveTo(menu, 2);
    SetForegroundWindow(menu.Handle());
    qxtest::Pump(100);
    EXPECT_EQ(menu.ChildWindow.get(), child);
    EXPECT_EQ(GetForegroundWindow(), child->Handle());

    // The pointer in the submenu brings the parent back to the opened entry and cancels its
    // pending change.
    MoveTo(menu, 0);
    EXPECT_EQ(menu.HighlightIndex(), 0);
    MoveTo(*child, 1);
    EXPECT_EQ(menu.HighlightIndex(), 2);
    EXPECT_FALSE(menu.Navigation.AutoOpenPending);
    EXPECT_EQ(RowColour(menu, 2), Colour(qxtest::SolidHighlightedSubItem));
    qxtest::Pump(100);
    EXPECT_EQ(menu.ChildWindow.get(), child);

    // A shortcut hovered long enough closes the submenu.
    MoveTo(menu, 3);
    EXPECT_TRUE(qxtest::PumpUntil([&] { return menu.ChildWindow == nullptr; }, 5000));
    EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{menu.Handle()});
}

TEST_F(Cascade, ADelayOfZeroOrLessOpensOnTheNextTick) {
    for (int delay : {0, -4}) {
        SCOPED_TRACE(delay);
        Start(kMainAndTools, delay);
        TQxMenuWindow& menu = Open();
        MoveTo(menu, 2);
        EXPECT_TRUE(menu.Navigation.AutoOpenPending);
        EXPECT_TRUE(ChildOpens(menu));
        root.reset();
    }
}

TEST_F(Cascade, AScrollRowIsHighlightedAndItsCountdownClosesTheSubmenu) {
    Start(LongMenu(0), 1);
    TQxMenuWindow& menu = Open(300, 10);
    ASSERT_TRUE(menu.View.HasScrollRows);
    MoveTo(menu, 1);  // entry 0 below the scroll-up row
    ASSERT_TRUE(ChildOpens(menu));
    // At the top the scroll-up row has nothing to do: the pointer there changes nothing.
    MoveTo(menu, 0);
    EXPECT_EQ(menu.HighlightIndex(), 0);
    qxtest::Pump(100);
    EXPECT_NE(menu.ChildWindow, nullptr);
    MoveTo(menu, menu.View.VisibleCount + 1);
    EXPECT_EQ(menu.HighlightIndex(), -3);
    EXPECT_EQ(RowColour(menu, menu.View.VisibleCount + 1), Colour(qxtest::SolidHighlightedScrollDown));
    EXPECT_TRUE(qxtest::PumpUntil([&] { return menu.ChildWindow == nullptr; }, 5000));
}

// ---- On a monitor of 144 DPI ----

// The DPI seam says every monitor has 144 DPI: the solid skin's rows of 20 and margins of 4
// are drawn 30 and 6 pixels.
class CascadeAt144Dpi : public Cascade {
protected:
    void SetUp() override {
        Cascade::SetUp();
        QxSetDpiLookup([](POINT) { return 144; });
    }
    void TearDown() override {
        Cascade::TearDown();
        QxSetDpiLookup(nullptr);
    }
    static POINT Row144(const TQxMenuWindow& window, int row) { return POINT{window.Width / 2, 6 + row * 30 + 15}; }
    static unsigned ColourAt(const TQxMenuWindow& window, POINT p) {
        return qxtest::PremultipliedPixels(window.Surface()).At(p.x, p.y);
    }
};

TEST_F(CascadeAt144Dpi, TheMenuIsLaidOutForTheMonitorAndItsHotSpotTouchesTheIcon) {
    qxtest::SolidSkin skin;
    skin.hotSpotX = 12;
    skin.hotSpotY = 7;
    Start(kMainAndTools, 1, skin);
    TQxMenuWindow& menu = Open(400, 300);
    EXPECT_EQ(menu.View.Dpi, 144);
    EXPECT_EQ(menu.Height, 6 + 4 * 30 + 6);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu.View.Rows[static_cast<size_t>(i)].Y, 6 + 30 * i);
        EXPECT_EQ(menu.View.Rows[static_cast<size_t>(i)].Height, 30);
        EXPECT_EQ(menu.View.Rows[static_cast<size_t>(i)].X, 6);
    }
    // The hot spot (12, 7) is (18, 11) at 144 DPI, and lies on the icon's point.
    const RECT rect = qxtest::WindowRect(menu.Handle());
    EXPECT_EQ(rect.left, 400 - 18);
    EXPECT_EQ(rect.top, 300 - 11);
    EXPECT_EQ(rect.bottom - rect.top, menu.Height);
}

TEST_F(CascadeAt144Dpi, ThePointerAndAClickInTheMiddleOfADrawnRowActOnThatRow) {
    Start(kMainAndTools, 100);
    TQxMenuWindow& menu = Open();
    const POINT last = Row144(menu, 3);
    qxtest::MoveMouse(menu.Handle(), last.x, last.y);
    EXPECT_EQ(menu.HighlightIndex(), 3);
    EXPECT_EQ(ColourAt(menu, last), Colour(qxtest::SolidHighlightedItem));
    EXPECT_EQ(ColourAt(menu, Row144(menu, 2)), Colour(qxtest::SolidNormalSubItem));
    EXPECT_EQ(ColourAt(menu, Row144(menu, 1)), Colour(qxtest::SolidSeparator));

    const POINT tools = Row144(menu, 2);
    qxtest::PressLeft(menu.Handle(), tools.x, tools.y);
    qxtest::ReleaseLeft(menu.Handle(), tools.x, tools.y);
    ASSERT_NE(menu.ChildWindow, nullptr);
    EXPECT_EQ(menu.ChildWindow->Menu->Name, L"Tools");
    EXPECT_EQ(menu.ChildWindow->View.Dpi, 144);
    EXPECT_EQ(menu.ChildWindow->View.Rows[0].Height, 30);
    // The submenu opens beside the middle of the row as drawn.
    const RECT parent = qxtest::WindowRect(menu.Handle());
    const RECT child = qxtest::WindowRect(menu.ChildWindow->Handle());
    EXPECT_EQ(child.left, parent.left + menu.Width - 6);
    EXPECT_EQ(child.top, parent.top + 6 + 2 * 30 + 15);
}

// Whatever the dock's own context, the menus' windows are per-monitor aware, and the thread
// gets its own context back once the cascade is open.
TEST_F(Cascade, TheMenuWindowsArePerMonitorAwareAndTheThreadKeepsItsContext) {
    using TGetThreadContext = HANDLE(WINAPI*)();
    using TGetWindowContext = HANDLE(WINAPI*)(HWND);
    using TAwarenessOf = int(WINAPI*)(HANDLE);
    using TSetThreadContext = HANDLE(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto setThread = reinterpret_cast<TSetThreadContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
    auto getThread = reinterpret_cast<TGetThreadContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    auto getWindow = reinterpret_cast<TGetWindowContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
    auto awarenessOf = reinterpret_cast<TAwarenessOf>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    if (!getThread || !getWindow || !awarenessOf || !setThread)
        GTEST_SKIP() << "no DPI awareness contexts on this system";
    // The thread as a dock that knows nothing of DPI runs it.
    HANDLE own = setThread(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1)));  // DPI_AWARENESS_CONTEXT_UNAWARE
    ASSERT_NE(own, nullptr);
    struct TRestore {
        TSetThreadContext set;
        HANDLE context;
        ~TRestore() { set(context); }
    } restore{setThread, own};
    const int perMonitor = 2;  // DPI_AWARENESS_PER_MONITOR_AWARE
    const int before = awarenessOf(getThread());
    ASSERT_EQ(before, 0);  // DPI_AWARENESS_UNAWARE

    Start(kMainAndTools, 1);
    TQxMenuWindow& menu = Open();
    MoveTo(menu, 2);
    ASSERT_TRUE(ChildOpens(menu));
    EXPECT_EQ(awarenessOf(getWindow(menu.Handle())), perMonitor);
    EXPECT_EQ(awarenessOf(getWindow(menu.ChildWindow->Handle())), perMonitor);
    EXPECT_EQ(awarenessOf(getThread()), before);

    TQxPerMonitorDpiScope scope;
    EXPECT_NE(scope.Context(), nullptr);
    EXPECT_EQ(awarenessOf(getThread()), perMonitor);
}

// ---- Scrolling ----

class ScrollingCascade : public Cascade {
protected:
    void SetUp() override {
        Cascade::SetUp();
        Start(LongMenu());
    }
};

TEST_F(ScrollingCascade, APressOnTheScrollDownRowScrollsAtOnceAndAtEveryTickUntilRelease) {
    TQxMenuWindow& menu = Open(300, 10);
    TQxMenu& long_ = *menu.Menu;
    ASSERT_TRUE(menu.View.HasScrollRows);
    int downRow = menu.View.VisibleCount + 1;
    POINT down = Row(menu, downRow);
    qxtest::PressLeft(menu.Handle(), down.x, down.y);
    EXPECT_EQ(menu.View.FirstVisible, 1);
    EXPECT_TRUE(qxtest::PumpUntil([&] { return menu.View.FirstVisible >= 4; }, 2000));
    qxtest::ReleaseLeft(menu.Handle(), down.x, down.y);
    int released = menu.View.FirstVisible;
    qxtest::Pump(100);
    EXPECT_EQ(menu.View.FirstVisible, released);
    // The rows now show the later entries: entry FirstVisible sits in the first row.
    MoveTo(menu, 1);
    EXPECT_EQ(menu.HighlightIndex(), released);

    // Held to the end, it stops by itself.
    qxtest::PressLeft(menu.Handle(), down.x, down.y);
    EXPECT_TRUE(qxtest::PumpUntil([&] { return !menu.Navigation.AutoScroll; }, 3000));
    EXPECT_EQ(menu.View.FirstVisible, long_.ItemCount() - menu.View.VisibleCount);
}

TEST_F(ScrollingCascade, OneWheelNotchScrollsFourEntries) {
    TQxMenuWindow& menu = Open(300, 10);
    qxtest::TurnWheel(menu.Handle(), -120);
    EXPECT_EQ(menu.View.FirstVisible, 4);
    qxtest::TurnWheel(menu.Handle(), -240);
    EXPECT_EQ(menu.View.FirstVisible, 12);
    qxtest::TurnWheel(menu.Handle(), 29);
    EXPECT_EQ(menu.View.FirstVisible, 12);
    qxtest::TurnWheel(menu.Handle(), 120 * 10);
    EXPECT_EQ(menu.View.FirstVisible, 0);
}

// A scroll row that cannot move the rows further looks dimmed, unlike a live one, and neither
// the pointer nor a press does anything there.
TEST_F(ScrollingCascade, AScrollRowAtItsEndIsDimmedAndDoesNothing) {
    TQxMenuWindow& menu = Open(300, 10);
    ASSERT_TRUE(menu.View.HasScrollRows);
    const int downRow = menu.View.VisibleCount + 1;
    const unsigned dimmedUp = RowColour(menu, 0);
    EXPECT_NE(dimmedUp, Colour(qxtest::SolidScrollUp));
    EXPECT_NE(dimmedUp, Colour(qxtest::SolidHighlightedScrollUp));
    EXPECT_NE(dimmedUp, Colour(qxtest::SolidBackground));
    EXPECT_EQ(RowColour(menu, downRow), Colour(qxtest::SolidScrollDown));

    MoveTo(menu, 1);
    MoveTo(menu, 0);
    EXPECT_EQ(menu.HighlightIndex(), 0);
    EXPECT_EQ(RowColour(menu, 0), dimmedUp);
    POINT up = Row(menu, 0);
    qxtest::PressLeft(menu.Handle(), up.x, up.y);
    EXPECT_NE(GetCapture(), menu.Handle());
    EXPECT_FALSE(menu.Navigation.AutoScroll);
    EXPECT_EQ(menu.View.FirstVisible, 0);
    qxtest::ReleaseLeft(menu.Handle(), up.x, up.y);

    qxtest::TurnWheel(menu.Handle(), -120);
    EXPECT_EQ(RowColour(menu, 0), Colour(qxtest::SolidScrollUp));
    qxtest::TurnWheel(menu.Handle(), -120 * 20);
    EXPECT_EQ(menu.View.FirstVisible, menu.Menu->ItemCount() - menu.View.VisibleCount);
    EXPECT_NE(RowColour(menu, downRow), Colour(qxtest::SolidScrollDown));
    EXPECT_NE(RowColour(menu, downRow), Colour(qxtest::SolidHighlightedScrollDown));
    MoveTo(menu, downRow);
    EXPECT_NE(menu.HighlightIndex(), -3);
}

// The rows move under a pointer that stays: the entry under it is the highlight, not the one
// that moved away, and over a margin nothing is.
TEST_F(ScrollingCascade, AfterAWheelTurnTheEntryUnderThePointerIsHighlighted) {
    TQxMenuWindow& menu = Open(300, 10);
    MoveTo(menu, 1);
    ASSERT_EQ(menu.HighlightIndex(), 0);
    POINT onRow3 = Row(menu, 3);
    ClientToScreen(menu.Handle(), &onRow3);
    qxtest::TurnWheel(menu.Handle(), -120, onRow3);
    ASSERT_EQ(menu.View.FirstVisible, 4);
    EXPECT_EQ(menu.HighlightIndex(), 6);  // row 1 shows entry 4
    EXPECT_EQ(RowColour(menu, 3), Colour(qxtest::SolidHighlightedItem));
    EXPECT_EQ(RowColour(menu, 1), Colour(qxtest::SolidNormalItem));

    POINT onMargin{1, Row(menu, 3).y};
    ClientToScreen(menu.Handle(), &onMargin);
    qxtest::TurnWheel(menu.Handle(), -120, onMargin);
    ASSERT_EQ(menu.View.FirstVisible, 8);
    EXPECT_EQ(menu.HighlightIndex(), -1);
    EXPECT_EQ(RowColour(menu, 3), Colour(qxtest::SolidNormalItem));
}

// After the wheel (or the keys) the highlight need not be under the pointer: a click acts on
// the entry it lands on.
TEST_F(Cascade, AClickActsOnTheEntryUnderThePointerNotOnTheHighlight) {
    Start(LongMenu(4));
    TQxMenuWindow& menu = Open(300, 10);
    ASSERT_TRUE(menu.View.HasScrollRows);
    MoveTo(menu, 1);
    EXPECT_EQ(menu.HighlightIndex(), 0);
    qxtest::TurnWheel(menu.Handle(), -120);
    ASSERT_EQ(menu.View.FirstVisible, 4);
    POINT p = Row(menu, 1);
    qxtest::PressLeft(menu.Handle(), p.x, p.y);
    qxtest::ReleaseLeft(menu.Handle(), p.x, p.y);
    EXPECT_EQ(menu.HighlightIndex(), 4);
    ASSERT_NE(menu.ChildWindow, nullptr);
    EXPECT_EQ(menu.ChildWindow->Menu->Name, L"Tools");
}

// Once the rows move, the row an open submenu stands beside shows another entry: the
// submenu goes, whether the wheel or a scroll row moved them.
TEST_F(Cascade, ScrollingClosesTheSubmenuOfTheEntryThatMoved) {
    Start(LongMenu(0), 1);
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "the wheel" : "the scroll-down row");
        TQxMenuWindow& menu = Open(300, 10);
        ASSERT_TRUE(menu.View.HasScrollRows);
        qxtest::TurnWheel(menu.Handle(), 120 * 10);
        MoveTo(menu, 2);
        MoveTo(menu, 1);
        ASSERT_TRUE(ChildOpens(menu));
        if (way == 0) {
            qxtest::TurnWheel(menu.Handle(), -120);
        } else {
            POINT down = Row(menu, menu.View.VisibleCount + 1);
            qxtest::PressLeft(menu.Handle(), down.x, down.y);
            qxtest::ReleaseLeft(menu.Handle(), down.x, down.y);
        }
        EXPECT_GT(menu.View.FirstVisible, 0);
        EXPECT_EQ(menu.ChildWindow, nullptr);
    }
}

// A menu whose entry opens the menu itself shows in two windows of the cascade at once: each
// window scrolls, hits and highlights its own rows, and the menu counts both while they show it.
TEST_F(Cascade, TheSameMenuShownTwiceScrollsAndHitsInEachWindowOnItsOwn) {
    std::vector<std::wstring> menus = LongMenu(0);
    menus[1] = L"Again = \"IM\",,\"Long\"";
    Start(menus, 1);
    TQxMenuWindow& menu = Open(300, 10);
    MoveTo(menu, 1);
    ASSERT_TRUE(ChildOpens(menu));
    TQxMenuWindow& again = *menu.ChildWindow;
    ASSERT_EQ(again.Menu, menu.Menu);
    EXPECT_EQ(menu.Menu->ShownBy(), 2);

    qxtest::TurnWheel(again.Handle(), -120);
    EXPECT_EQ(again.View.FirstVisible, 4);
    EXPECT_EQ(menu.View.FirstVisible, 0);
    MoveTo(again, 1);
    EXPECT_EQ(again.HighlightIndex(), 4);
    EXPECT_EQ(menu.HighlightIndex(), 0);
    MoveTo(again, 2);
    EXPECT_EQ(again.HighlightIndex(), 5);
    // The parent's rows are its own: its first row still shows the entry that opened the child.
    EXPECT_EQ(RowColour(menu, 1), Colour(qxtest::SolidHighlightedSubItem));

    root->CloseMenus();
    EXPECT_EQ(root->Menus().Menus(0)->ShownBy(), 0);
}

// The wheel reaches the active (deepest) menu, but scrolls the menu under the pointer.
TEST_F(Cascade, TheWheelScrollsTheMenuUnderThePointer) {
    Start(LongMenu(0), 1);
    TQxMenuWindow& menu = Open(300, 10);
    MoveTo(menu, 1);
    ASSERT_TRUE(ChildOpens(menu));
    HWND child = menu.ChildWindow->Handle();
    RECT parent = qxtest::WindowRect(menu.Handle());
    // The parent scrolls once the child's handler has returned: scrolling closes the child.
    qxtest::TurnWheel(child, -120, POINT{parent.left + 5, (parent.top + parent.bottom) / 2});
    EXPECT_TRUE(qxtest::PumpUntil([&] { return menu.View.FirstVisible == 4; }, 5000));
    EXPECT_FALSE(IsWindowVisible(child));  // its entry scrolled away
}

// While a scroll row is held the window has the mouse: a release anywhere ends the scrolling,
// and so does losing the capture to another window.
TEST_F(ScrollingCascade, AHeldScrollRowCapturesTheMouseUntilRelease) {
    TQxMenuWindow& menu = Open(300, 10);
    POINT down = Row(menu, menu.View.VisibleCount + 1);
    for (bool byRelease : {true, false}) {
        SCOPED_TRACE(byRelease ? "released outside" : "capture taken");
        qxtest::PressLeft(menu.Handle(), down.x, down.y);
        EXPECT_EQ(GetCapture(), menu.Handle());
        if (byRelease)
            qxtest::ReleaseLeft(menu.Handle(), -50, -50);
        else
            ReleaseCapture();
        EXPECT_EQ(GetCapture(), nullptr);
        int stoppedAt = menu.View.FirstVisible;
        qxtest::Pump(100);
        EXPECT_EQ(menu.View.FirstVisible, stoppedAt);
    }
}

// An open menu that waits for nothing costs nothing: its timer runs only while a submenu is
// due or a scroll row is held.
int TimerMessages = 0;
LRESULT CALLBACK CountTimerMessages(int code, WPARAM wParam, LPARAM lParam) noexcept {
    if (code == HC_ACTION && reinterpret_cast<const MSG*>(lParam)->message == WM_TIMER) ++TimerMessages;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Cascade, AnIdleMenuGetsNoTimerMessages) {
    Start(kMainAndTools, 1);
    TQxMenuWindow& menu = Open();
    MoveTo(menu, 2);
    ASSERT_TRUE(ChildOpens(menu));
    TimerMessages = 0;
    qx::THookHandle watch(SetWindowsHookExW(WH_GETMESSAGE, &CountTimerMessages, nullptr, GetCurrentThreadId()));
    qxtest::Pump(2000);
    EXPECT_EQ(TimerMessages, 0);
}

// The hover delay is a time: with the timer's messages 16 ms apart, as Windows spaces a 10 ms
// timer, a delay of 400 ms opens the submenu at the 25th, not the 40th.
TEST_F(Cascade, TheHoverDelayIsTimeNotTicks) {
    Start(kMainAndTools, 40);
    static uint64_t now;
    now = 1000;
    QxSetMenuClock([] { return now; });
    TQxMenuWindow& menu = Open();
    MoveTo(menu, 2);
    int ticks = 0;
    while (!menu.ChildWindow && ticks < 50) {
        now += 16;
        ++ticks;
        SendMessageW(menu.Handle(), WM_TIMER, 1, 0);
    }
    QxSetMenuClock(nullptr);
    EXPECT_EQ(ticks, 25);
}

// ---- Closing ----

// What the menus ask of the foreground: each window they ask it for, in order.
std::vector<HWND> ForegroundRequests;
BOOL WINAPI RecordForeground(HWND window) noexcept {
    ForegroundRequests.push_back(window);
    return TRUE;
}

// A submenu that closes under its parent gives the activation back to it; a cascade that
// closes as a whole asks for nothing, so the foreground stays with the application the user
// went to (another process's window, which a test cannot hold: the requests are watched).
TEST_F(Cascade, ClosingTheCascadeLeavesTheForegroundWhereTheUserPutIt) {
    Start({L"[A]", L"ToB = \"IM\",,\"B\"", L"[B]", L"ToC = \"IM\",,\"C\"", L"[C]", L"Leaf = \"IS\",,\"x.exe\""});
    TQxMenuWindow& a = Open();
    auto openFirst = [](TQxMenuWindow& window) {
        window.Navigation.HighlightIndex = 0;
        window.OpenHighlighted();
        return window.ChildWindow.get();
    };
    TQxMenuWindow* b = openFirst(a);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(openFirst(*b), nullptr);

    qxtest::ImportPatch watch("user32.dll", "SetForegroundWindow", reinterpret_cast<void*>(&RecordForeground));
    ASSERT_TRUE(watch.Patched());
    ForegroundRequests.clear();
    b->CloseChild();
    EXPECT_EQ(ForegroundRequests, std::vector<HWND>{b->Handle()});
    ASSERT_NE(openFirst(*b), nullptr);

    ForegroundRequests.clear();
    root->CloseMenus();
    EXPECT_TRUE(ForegroundRequests.empty()) << ForegroundRequests.size() << " windows asked for the foreground";
}

TEST_F(Cascade, LosingActivationClosesTheCascadeThroughThePostedRequest) {
    qxtest::TempFolder listed;
    qxtest::WriteBytes(listed / L"a.txt", "a");
    Start(MainAndToolsWithFolder(listed.Path()), 1);
    TQxMenuWindow& menu = Open();
    MoveTo(menu, 1);
    ASSERT_TRUE(ChildOpens(menu));
    EXPECT_EQ(root->Menus().MenuCount(), 3);  // the folder's menu, made for this cascade

    // Every window hears the deactivation; nothing closes inside the handlers.
    for (HWND window : qxtest::MenuWindows()) SendMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
    SendMessageW(menu.Handle(), WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(qxtest::MenuWindows().size(), 2u);
    qxtest::Pump(50);
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    EXPECT_EQ(root->MenuWindow, nullptr);
    EXPECT_EQ(root->Menus().MenuCount(), 2);
    EXPECT_TRUE(boxes.Caught().empty());
}

TEST_F(Cascade, ASecondPopupReplacesTheCascadeAtOnceAndABadIndexLeavesItOpen) {
    Start(kMainAndTools, 1);
    TQxMenuWindow& first = Open();
    MoveTo(first, 2);
    ASSERT_TRUE(ChildOpens(first));
    HWND old = first.Handle();
    root->Popup(500, 500, 1);
    EXPECT_FALSE(IsWindowVisible(old));
    EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{root->MenuWindow->Handle()});
    EXPECT_EQ(root->MenuWindow->Menu, root->Menus().Menus(1));

    for (int index : {2, -1}) EXPECT_THROW(root->Popup(10, 10, index), EQxError);
    EXPECT_EQ(qxtest::MenuWindows().size(), 1u);
}

TEST_F(Cascade, TheSystemsCloseClosesTheMenusAndLeavesTheDockRunning) {
    Start(kMainAndTools);
    TQxMenuWindow& menu = Open();
    EXPECT_EQ(SendMessageW(menu.Handle(), WM_CLOSE, 0, 0), 0);
    qxtest::Pump(50);
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    MSG quit{};
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// ---- Failures ----

// An empty submenu that the skin gives no margins has nothing to show: hovering its entry
// opens no window and no box, and the parent stays usable.
TEST_F(Cascade, AnEmptySubmenuWithoutAreaOpensNothingAndSaysNothing) {
    qxtest::SolidSkin skin;
    skin.normalMargin = 0;  // submenus get no margins, so an empty one has no height
    Start({L"[Main]", L"Empty = \"IM\",,\"Nothing\"", L"Notes = \"IS\",,\"n.exe\"", L"[Nothing]"}, 1, skin);
    TQxMenuWindow& menu = Open();
    MoveTo(menu, 0);
    qxtest::Pump(200);
    EXPECT_TRUE(boxes.Caught().empty()) << qxtest::Utf8(boxes.Caught().front().text);
    EXPECT_EQ(menu.ChildWindow, nullptr);
    EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{menu.Handle()});
    MoveTo(menu, 1);
    EXPECT_EQ(menu.HighlightIndex(), 1);
}

// The window's own guard: a menu that would need a window of no height (here a monitor of
// no height, through the monitor seam) is refused before any window is made.
TEST_F(Cascade, AMenuNoWindowCanShowIsRefusedBeforeAnyWindowIsMade) {
    Start(kMainAndTools, 1);
    QxSetMonitorLookup([](POINT) { return RECT{0, 0, 1280, 0}; });
    EXPECT_THROW(root->Popup(10, 10, 0), EQxError);
    QxSetMonitorLookup(nullptr);
    EXPECT_EQ(root->MenuWindow, nullptr);
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    EXPECT_NO_THROW(root->Popup(10, 10, 0));
    EXPECT_EQ(qxtest::MenuWindows().size(), 1u);
}

// ---- Keys ----

TEST_F(Cascade, KeysMoveTheHighlightOpenAndCloseSubmenusAndCloseTheMenus) {
    Start(kMainAndTools, 40);
    TQxMenuWindow& menu = Open();
    HWND first = menu.Handle();
    qxtest::PressKey(first, VK_DOWN);
    EXPECT_EQ(menu.HighlightIndex(), 0);
    EXPECT_EQ(sounds.Names(), std::vector<std::wstring>{L"select.wav"});
    qxtest::PressKey(first, VK_DOWN);  // over the separator
    EXPECT_EQ(menu.HighlightIndex(), 2);
    EXPECT_EQ(RowColour(menu, 2), Colour(qxtest::SolidHighlightedSubItem));
    qxtest::PressKey(first, VK_RIGHT);
    ASSERT_NE(menu.ChildWindow, nullptr);  // at once, not after the delay
    TQxMenuWindow& child = *menu.ChildWindow;
    EXPECT_EQ(child.HighlightIndex(), 0);
    EXPECT_EQ(RowColour(child, 0), Colour(qxtest::SolidHighlightedItem));
    EXPECT_EQ(GetForegroundWindow(), child.Handle());
    qxtest::PressKey(child.Handle(), VK_END);
    EXPECT_EQ(child.HighlightIndex(), 1);
    qxtest::PressKey(child.Handle(), VK_LEFT);
    EXPECT_TRUE(qxtest::PumpUntil([&] { return menu.ChildWindow == nullptr; }, 5000));
    EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{first});
    EXPECT_EQ(menu.HighlightIndex(), 2);
    // A letter: "Last" is the only entry beginning with L; a shortcut launches once the key's
    // handler has returned (here the system finds no x.exe: the failure sound, a box that
    // says why, the menus stay).
    sounds.Clear();
    qxtest::TypeChar(first, L'l');
    EXPECT_EQ(menu.HighlightIndex(), 3);
    EXPECT_EQ(sounds.Names(), std::vector<std::wstring>{L"select.wav"});
    qxtest::Pump(50);
    EXPECT_EQ(sounds.Names(), (std::vector<std::wstring>{L"select.wav", L"SoundCommandExecuted.wav", L"SoundCommandFailed.wav"}));
    ASSERT_EQ(boxes.Caught().size(), 1u);
    EXPECT_EQ(boxes.Caught()[0].caption, L"Qx Menu");
    EXPECT_EQ(boxes.Caught()[0].text.rfind(QxText(QX_TEXT_CANNOT_START, {L"x.exe", L""}), 0), 0u) << qxtest::Utf8(boxes.Caught()[0].text);
    EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{first});
    EXPECT_EQ(GetForegroundWindow(), first);
    qxtest::PressKey(first, VK_ESCAPE);
    qxtest::Pump(50);
    EXPECT_TRUE(qxtest::MenuWindows().empty());
}

// ---- Leaks ----

TEST_F(Cascade, OpeningAndClosingACascadeFiftyTimesLeavesNoObjectBehind) {
    qxtest::TempFolder listed;
    qxtest::WriteBytes(listed / L"a.txt", "a");
    qxtest::MakeFolders(listed / L"sub");
    Start(MainAndToolsWithFolder(listed.Path()), 1);
    auto cycle = [&] {
        TQxMenuWindow& menu = Open();
        MoveTo(menu, 3);
        ASSERT_TRUE(ChildOpens(menu));
        MoveTo(menu, 1);
        ASSERT_TRUE(qxtest::PumpUntil([&] { return menu.ChildWindow && menu.ChildWindow->Menu->FolderPath != L""; }));
        MoveTo(*menu.ChildWindow, 0);
        ASSERT_TRUE(ChildOpens(*menu.ChildWindow));  // the subfolder's menu below it
        // Every cycle has the folders' icons looked up, and waits for them.
        for (TQxMenuWindow* window = menu.ChildWindow.get(); window; window = window->ChildWindow.get())
            ASSERT_TRUE(qxtest::PumpUntil([&] { return !root->Folders().Icons().Pending(*window->Menu); }));
        root->Folders().Icons().ForgetListings();
        SendMessageW(menu.Handle(), WM_ACTIVATEAPP, FALSE, 0);
        qxtest::Pump(20);
        ASSERT_TRUE(qxtest::MenuWindows().empty());
    };
    cycle();  // what the system makes once for the process is made now
    ASSERT_TRUE(qxtest::GdiObjectCountIsLive());
    size_t gdi = qxtest::GdiObjectCount();
    size_t user = qxtest::UserObjectCount();
    for (int i = 0; i < 50; ++i) cycle();
    EXPECT_EQ(qxtest::GdiObjectCount(), gdi);
    EXPECT_EQ(qxtest::UserObjectCount(), user);
    EXPECT_EQ(root->Menus().MenuCount(), 2);
}

// Two hundred cascades of a menu and its submenu, opened with the keys, use the windows of
// one cascade.
TEST_F(Cascade, TwoHundredCascadesLeaveNoObjectBehind) {
    Start(kMainAndTools, 1);
    auto cycle = [&] {
        TQxMenuWindow& menu = Open();
        for (UINT key : {VK_DOWN, VK_DOWN, VK_RIGHT}) qxtest::PressKey(menu.Handle(), key);
        ASSERT_NE(menu.ChildWindow, nullptr);
        ASSERT_EQ(qxtest::MenuWindows().size(), 2u);
        root->CloseMenus();
    };
    cycle();
    ASSERT_TRUE(qxtest::GdiObjectCountIsLive());
    size_t gdi = qxtest::GdiObjectCount();
    size_t user = qxtest::UserObjectCount();
    for (int i = 0; i < 200; ++i) cycle();
    EXPECT_EQ(qxtest::GdiObjectCount(), gdi);
    EXPECT_EQ(qxtest::UserObjectCount(), user);
    EXPECT_EQ(qxtest::WindowsOfClass(L"QX LAYERED WINDOW").size(), 2u);
}

// ---- Folder icons ----

std::wstring Numbered(int i) {
    wchar_t text[8];
    swprintf(text, 8, L"%03d", i);
    return text;
}

std::wstring WindowsProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = L"";
    GetWindowsDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

// Folders look as if they lay on drives of this kind while it lives.
class DrivesOfKind {
public:
    explicit DrivesOfKind(TQxDriveKind kind) {
        QxSetDriveKindProbe([kind](const std::wstring&) { return kind; });
    }
    ~DrivesOfKind() { QxSetDriveKindProbe(nullptr); }
    DrivesOfKind(const DrivesOfKind&) = delete;
    DrivesOfKind& operator=(const DrivesOfKind&) = delete;
};

// A folder menu over a folder of subfolders, files of a type the system does not know and
// programs; the shell's icons pass a gate the tests open when they choose.
class FolderCascade : public Cascade {
protected:
    void Fill(int folderCount, int fileCount, int programCount) {
        for (int i = 0; i < folderCount; ++i) qxtest::MakeFolders(disk / (L"folder " + Numbered(i)));
        for (int i = 0; i < fileCount; ++i) qxtest::WriteBytes(disk / (L"file " + Numbered(i) + L".qxz"), "x");
        for (int i = 0; i < programCount; ++i)
            ASSERT_TRUE(CopyFileW(WindowsProgram(L"notepad.exe").c_str(),
                                  (disk / (L"program " + Numbered(i) + L".exe")).c_str(), FALSE));
    }
    TQxFolderIcons& Icons() const { return root->Folders().Icons(); }
    bool IconsArrive(const TQxMenuWindow& window) {
        return qxtest::PumpUntil([&] { return !Icons().Pending(*window.Menu); }, 20000);
    }
    std::wstring PathOf(const TQxMenuItem& entry) const {
        return entry.Kind == KindFolder ? entry.FolderPath.substr(0, entry.FolderPath.size() - 1) : entry.Target;
    }
    // The picture of the icon a lookup of the entry's own file gives: the file's own first
    // icon where the docklet took that (a shell that does not read programs gives them its
    // page), else the shell's.
    TQxMenuImage* ShellsIcon(const TQxMenuItem& entry) const {
        std::wstring ownKey = PathOf(entry) + L",0";
        CharLowerBuffW(ownKey.data(), static_cast<DWORD>(ownKey.size()));
        for (int i = 0; i < root->Menus().ImageCount(); ++i) {
            TQxMenuImage* image = root->Menus().Images(i);
            if (image->Source == ImageSourceShellIcon && image->FilePath == ownKey) return image;
        }
        SHFILEINFOW info{};
        if (!SHGetFileInfoW(PathOf(entry).c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_OPENICON))
            return nullptr;
        return root->Menus().ShellIconImage(info.iIcon);
    }

    qxtest::TempFolder disk;
};

TEST_F(FolderCascade, TheFirstFrameShowsEveryNameBeforeAnyIconIsLookedUp) {
    Fill(3, 300, 2);
    qxtest::ShellLookupGate gate(true);
    ASSERT_TRUE(gate.Patched());
    Start({L"[*" + disk.Path() + L"]"});
    TQxMenuWindow& menu = Open(300, 10);
    TQxMenu& listing = *menu.Menu;
    EXPECT_TRUE(IsWindowVisible(menu.Handle()));
    EXPECT_TRUE(Icons().Pending(listing));
    // This thread asked only for the two neutral icons; no other thread asked anything yet.
    EXPECT_EQ(gate.OwnIndexLookups(), (std::vector<std::wstring>{L"folder", L"document"}));
    EXPECT_TRUE(gate.IndexLookups().empty());

    // Subfolders, a separator, then the files, each group in name order; captions without the
    // extension of a type the shell names.
    ASSERT_EQ(listing.ItemCount(), 3 + 1 + 302);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(listing.Items(i)->Name, L"folder " + Numbered(i));
    EXPECT_EQ(listing.Items(3)->Kind, KindSeparator);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(listing.Items(4 + i)->Name, L"file " + Numbered(i)) << i;
    EXPECT_EQ(listing.Items(304)->Name, L"program 000");
    ASSERT_TRUE(menu.View.HasScrollRows);  // the rows of entries start below the scroll-up row
    EXPECT_EQ(RowColour(menu, 1), Colour(qxtest::SolidNormalSubItem));
    EXPECT_EQ(RowColour(menu, 4), Colour(qxtest::SolidSeparator));
    EXPECT_EQ(RowColour(menu, 5), Colour(qxtest::SolidNormalItem));
    for (int i = 0; i < listing.ItemCount(); ++i) {
        if (listing.Items(i)->Kind != KindSeparator) {
            EXPECT_NE(listing.Items(i)->Image, nullptr) << i;
        }
    }

    // The lookups begin once the click is handled; while they wait the menu answers.
    ASSERT_TRUE(qxtest::PumpUntil([&] { return gate.Waiting() == 1; }));
    MoveTo(menu, 6);
    EXPECT_EQ(menu.HighlightIndex(), 5);
    gate.Open();
    ASSERT_TRUE(IconsArrive(menu));
    for (int i = 0; i < listing.ItemCount(); ++i) {
        const TQxMenuItem& entry = *listing.Items(i);
        if (entry.Kind != KindSeparator) {
            EXPECT_EQ(entry.Image, ShellsIcon(entry)) << i;
        }
    }
    EXPECT_TRUE(boxes.Caught().empty());
}

// A watch holds its folder, and every folder above it, from being renamed or removed, and its
// drive from being ejected: the watches go soon after the cascade closes, a reopening before
// then keeps them, and a folder on a drive the user may eject is never watched.
TEST_F(FolderCascade, FolderWatchesCloseSoonAfterTheCascadeAndNoEjectableDriveIsWatched) {
    Fill(2, 2, 0);
    Sleep(2100);  // a folder written just before its reading is not kept
    Start({L"[*" + disk.Path() + L"]"});
    root->HoldFoldersFor(2000);
    TQxFolderSnapshots& watched = root->Folders().Snapshots();
    Open(300, 10);
    EXPECT_EQ(watched.Count(), 1u);
    root->CloseMenus();
    qxtest::Pump(300);
    EXPECT_EQ(watched.Count(), 1u) << "kept for a reopening soon after";
    Open(300, 10);
    qxtest::Pump(2500);
    ASSERT_NE(root->MenuWindow, nullptr);
    EXPECT_EQ(watched.Count(), 1u) << "held while a cascade shows it";
    root->CloseMenus();
    EXPECT_TRUE(qxtest::PumpUntil([&] { return watched.Count() == 0; }, 10000));

    DrivesOfKind ejectable(TQxDriveKind::Ejectable);
    Open(300, 10);
    EXPECT_EQ(watched.Count(), 0u);
    EXPECT_EQ(root->MenuWindow->Menu->ItemCount(), 2 + 1 + 2) << "listed all the same";
    root->CloseMenus();
    EXPECT_TRUE(boxes.Caught().empty());
}

// An empty folder's menu shows one row that says so; the pointer, the keys and a click pass
// it by, and the menu stays open.
TEST_F(FolderCascade, AnEmptyFoldersOneRowCannotBeChosen) {
    Start({L"[*" + disk.Path() + L"]"});
    TQxMenuWindow& menu = Open(300, 10);
    ASSERT_EQ(menu.Menu->ItemCount(), 1);
    EXPECT_EQ(menu.Menu->Items(0)->Name, L"\uFF08\u7A7A\uFF09");
    EXPECT_EQ(RowColour(menu, 0), Colour(qxtest::SolidNormalItem)) << "drawn as a row, never highlighted";
    MoveTo(menu, 0);
    EXPECT_EQ(menu.HighlightIndex(), -1);
    qxtest::PressKey(menu.Handle(), VK_DOWN);
    EXPECT_EQ(menu.HighlightIndex(), -1);
    POINT p = Row(menu, 0);
    qxtest::PressLeft(menu.Handle(), p.x, p.y);
    qxtest::ReleaseLeft(menu.Handle(), p.x, p.y);
    qxtest::Pump(200);
    ASSERT_NE(root->MenuWindow, nullptr);
    EXPECT_EQ(RowColour(*root->MenuWindow, 0), Colour(qxtest::SolidNormalItem));
    EXPECT_TRUE(sounds.Names().empty()) << "no entry was acted on";
    EXPECT_TRUE(boxes.Caught().empty());
}

// A folder reached from two places of one cascade: the menu that showed it below closes as it
// opens from the other place, and the new listing keeps its lookups.
TEST_F(FolderCascade, AFolderReachedFromTwoPlacesKeepsItsIcons) {
    const std::wstring sub = disk / L"sub";
    for (const wchar_t* name : {L"d0", L"d1"}) qxtest::MakeFolders(sub + L"\\" + name);
    qxtest::ShellLookupGate gate(true);
    Start({L"[Main]", L"Disk = \"F\",,\"" + disk.Path() + L"\"", L"Sub = \"F\",,\"" + sub + L"\""}, 1);
    TQxMenuWindow& main = Open();
    MoveTo(main, 0);
    ASSERT_TRUE(ChildOpens(main));
    TQxMenuWindow& listing = *main.ChildWindow;
    MoveTo(listing, 0);
    ASSERT_TRUE(ChildOpens(listing));
    TQxMenu* subMenu = listing.ChildWindow->Menu;
    MoveTo(main, 1);
    ASSERT_TRUE(qxtest::PumpUntil([&] { return main.ChildWindow && main.ChildWindow->Menu == subMenu; }));
    gate.Open();
    ASSERT_TRUE(IconsArrive(*main.ChildWindow));
    const std::vector<std::wstring> asked = gate.IndexLookups();
    EXPECT_NE(std::find(asked.begin(), asked.end(), sub + L"\\d1"), asked.end()) << "the new listing was looked up";
    EXPECT_TRUE(boxes.Caught().empty());
}

// A folder entry's folder is read on a thread of its own from the moment the entry is
// highlighted, and a highlight that moves on abandons that reading; once the hover delay has
// passed, the menu shows what was read ahead, and the dock's thread never read the folder.
TEST_F(FolderCascade, AFolderIsReadAheadWhileItsEntryIsHighlighted) {
    Fill(2, 3, 0);
    const std::wstring folder = disk.Path() + L"\\";
    Start({L"[Main]", L"Disk = \"F\",,\"" + disk.Path() + L"\"", L"Notes = \"IS\",,\"notepad.exe\""}, 300);
    qxtest::FolderReadGate gate(true);
    ASSERT_TRUE(gate.Patched());
    TQxMenuWindow& main = Open();
    MoveTo(main, 0);
    ASSERT_TRUE(qxtest::PumpUntil([&] { return gate.Waiting() == 1; }));
    EXPECT_EQ(gate.ReadingsOf(folder, false), 1) << "read on a thread of its own";
    EXPECT_EQ(main.ChildWindow, nullptr) << "before the hover delay passed";
    MoveTo(main, 1);
    EXPECT_TRUE(root->Folders().ReadAheadReading().Folder().empty()) << "the highlight moved on";
    gate.Open();
    MoveTo(main, 0);
    ASSERT_TRUE(qxtest::PumpUntil([&] { return main.ChildWindow != nullptr; }, 20000));
    EXPECT_EQ(main.ChildWindow->Menu->ItemCount(), 2 + 1 + 3);
    EXPECT_EQ(gate.ReadingsOf(folder, true), 0) << "never read on the dock's thread";
    EXPECT_TRUE(boxes.Caught().empty());
}

// A folder on a network is never read on the dock's thread: its menu opens at once with one
// row saying it is being read, the menu answers meanwhile, and the rows come with the reading.
// Its entries take their icons by type: one lookup for the folders and one per extension.
TEST_F(FolderCascade, ANetworkFolderOpensAtOnceAndFillsInWhenItsReadingArrives) {
    Fill(2, 3, 2);
    DrivesOfKind network(TQxDriveKind::Network);
    qxtest::ShellLookupGate lookups;
    Start({L"[*" + disk.Path() + L"]"});
    qxtest::FolderReadGate gate(true);
    TQxMenuWindow& menu = Open(300, 10);
    ASSERT_EQ(menu.Menu->ItemCount(), 1);
    EXPECT_EQ(menu.Menu->Items(0)->Name, L"\u6B63\u5728\u8BFB\u53D6\u2026");
    EXPECT_FALSE(menu.Menu->Items(0)->Selectable());
    const int32_t waitingHeight = menu.View.Height;
    ASSERT_TRUE(qxtest::PumpUntil([&] { return gate.Waiting() == 1; }));
    qxtest::PressKey(menu.Handle(), VK_DOWN);
    EXPECT_EQ(menu.HighlightIndex(), -1) << "the menu answers while the folder is read";
    gate.Open();
    ASSERT_TRUE(qxtest::PumpUntil([&] { return root->MenuWindow && root->MenuWindow->Menu->ItemCount() == 2 + 1 + 5; }));
    TQxMenuWindow& filled = *root->MenuWindow;
    EXPECT_EQ(&filled, &menu) << "the same window shows the rows";
    EXPECT_GT(filled.View.Height, waitingHeight);
    EXPECT_EQ(filled.Menu->Items(0)->Name, L"folder 000");
    ASSERT_TRUE(IconsArrive(filled));
    EXPECT_EQ(lookups.IndexLookups().size(), 3u) << "folders, .qxz and .exe";
    EXPECT_EQ(gate.ReadingsOf(disk.Path() + L"\\", true), 0);
    EXPECT_TRUE(boxes.Caught().empty());
}

// Rows that scrolling brings into view are looked up before the rows scrolled past.
TEST_F(FolderCascade, RowsScrolledIntoViewAreLookedUpFirst) {
    Fill(120, 0, 0);
    qxtest::ShellLookupGate gate(true);
    Start({L"[*" + disk.Path() + L"]"});
    TQxMenuWindow& menu = Open(300, 10);
    ASSERT_TRUE(menu.View.HasScrollRows);
    ASSERT_TRUE(qxtest::PumpUntil([&] { return gate.Waiting() == 1; }));
    qxtest::TurnWheel(menu.Handle(), -120 * 40);
    const int first = menu.View.FirstVisible;
    ASSERT_GT(first, 60);
    gate.Open();
    ASSERT_TRUE(IconsArrive(menu));
    const std::vector<std::wstring> asked = gate.IndexLookups();
    ASSERT_GT(asked.size(), 2u);
    // The lookup under way when the wheel turned comes back first; the next is the first row shown.
    EXPECT_EQ(asked[1], disk / (L"folder " + Numbered(first))) << "asked: " << qx::Utf8(asked[1]);
    EXPECT_TRUE(boxes.Caught().empty());
}

TEST_F(FolderCascade, WhenIconsArriveOnlyTheirRowsArePaintedAgain) {
    Fill(3, 3, 3);
    qxtest::ShellLookupGate gate(true);
    Start({L"[*" + disk.Path() + L"]"});
    TQxMenuWindow& menu = Open(300, 10);
    TQxMenu& listing = *menu.Menu;
    ASSERT_FALSE(menu.View.HasScrollRows);
    // A mark on every entry row, where nothing but a repaint of the row would take it away.
    const unsigned mark = 0xFF123456;
    std::vector<TQxMenuImage*> first;
    for (int i = 0; i < listing.ItemCount(); ++i) {
        first.push_back(listing.Items(i)->Image);
        POINT p = Row(menu, i);
        Gdiplus::DllExports::GdipBitmapSetPixel(menu.Surface(), menu.Width - kMargin - 2, p.y, mark);
    }
    gate.Open();
    ASSERT_TRUE(IconsArrive(menu));

    TQxGpBitmap full = QxMenuSurface(menu.Width, menu.Height);
    {
        TQxGpGraphics graphics = QxGraphicsOf(full.Get());
        QxRenderMenu(graphics.Get(), root->Menus().Engine(), menu.BackgroundIndex, listing, menu.View, menu.HighlightIndex());
    }
    const qxtest::ArgbPixels shown = qxtest::PremultipliedPixels(menu.Surface());
    const qxtest::ArgbPixels expected = qxtest::PremultipliedPixels(full.Get());
    int changed = 0;
    for (int i = 0; i < listing.ItemCount(); ++i) {
        SCOPED_TRACE(i);
        const bool arrived = listing.Items(i)->Image != first[static_cast<size_t>(i)];
        changed += arrived ? 1 : 0;
        POINT p = Row(menu, i);
        EXPECT_EQ(shown.At(menu.Width - kMargin - 2, p.y) == mark, !arrived);
        // Each row shows what painting the whole menu shows, but for the mark.
        for (int y = kMargin + i * kItemHeight; y < kMargin + (i + 1) * kItemHeight; ++y)
            for (int x = 0; x < menu.Width; ++x) {
                if (!(x == menu.Width - kMargin - 2 && y == p.y)) {
                    ASSERT_EQ(shown.At(x, y), expected.At(x, y)) << x << "," << y;
                }
            }
    }
    EXPECT_GT(changed, 0) << "the programs' icons are not the neutral document icon";
    EXPECT_LT(changed, listing.ItemCount() - 1) << "some rows keep their first icon";
}

// Files that hold their own icons (icon files, programs) show them once their lookups are
// done, each its own, in place of the document icon they showed first; a file of a type the
// system does not know keeps the document icon.
TEST_F(FolderCascade, FilesThatHoldIconsShowTheirOwnOnceTheyArrive) {
    const unsigned red = 0xFFD02010, blue = 0xFF1040D0;
    qxtest::WriteBytes(disk / L"a red.ico", qxtest::IconFileBytes(std::vector<unsigned>(256, red)));
    qxtest::WriteBytes(disk / L"b blue.ico", qxtest::IconFileBytes(std::vector<unsigned>(256, blue)));
    Fill(0, 1, 1);
    qxtest::ShellLookupGate gate(true);
    Start({L"[*" + disk.Path() + L"]"});
    TQxMenuWindow& menu = Open(300, 10);
    TQxMenu& listing = *menu.Menu;
    ASSERT_EQ(listing.ItemCount(), 4);
    ASSERT_EQ(listing.Items(0)->Name, L"a red");
    ASSERT_EQ(listing.Items(1)->Name, L"b blue");
    ASSERT_EQ(listing.Items(3)->Name, L"program 000");
    // Pixels of the colour in the row as the window shows it.
    auto count = [&](int row, unsigned colour) {
        const qxtest::ArgbPixels shown = qxtest::PremultipliedPixels(menu.Surface());
        int found = 0;
        for (int y = kMargin + row * kItemHeight; y < kMargin + (row + 1) * kItemHeight; ++y)
            for (int x = 0; x < menu.Width; ++x) found += shown.At(x, y) == colour ? 1 : 0;
        return found;
    };
    TQxMenuImage* const document = listing.Items(2)->Image;
    ASSERT_NE(document, nullptr);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(listing.Items(row)->Image, document) << row;
        EXPECT_EQ(count(row, red), 0) << row;
        EXPECT_EQ(count(row, blue), 0) << row;
    }
    const int imageArea = root->Menus().Engine().ImageSize * root->Menus().Engine().ImageSize;

    gate.Open();
    ASSERT_TRUE(IconsArrive(menu));
    EXPECT_GE(count(0, red), imageArea / 2);
    EXPECT_EQ(count(0, blue), 0);
    EXPECT_GE(count(1, blue), imageArea / 2);
    EXPECT_EQ(count(1, red), 0);
    EXPECT_EQ(listing.Items(2)->Image, document) << "a type the system does not know";
    EXPECT_NE(listing.Items(3)->Image, document) << "the program's own icon";
    EXPECT_NE(listing.Items(3)->Image, nullptr);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(listing.Items(row)->Image, ShellsIcon(*listing.Items(row))) << row;
    }
    EXPECT_NE(listing.Items(0)->Image, listing.Items(1)->Image) << "each file its own";
    EXPECT_TRUE(boxes.Caught().empty());
}

// A cascade closed, or replaced, while its icons are looked up ends at once; what the lookup
// under way finds goes nowhere. Runs under the heap checker.
TEST_F(FolderCascade, ACascadeClosedWhileItsIconsAreLookedUpEndsCleanly) {
    Fill(40, 10, 0);
    qxtest::ShellLookupGate gate(true);
    Start({L"[Main]", L"Disk = \"F\",,\"" + disk.Path() + L"\"", L"Notes = \"IS\",,\"notepad.exe\"", L"[Other]",
           L"Disk = \"F\",,\"" + disk.Path() + L"\""}, 1);
    TQxMenuWindow& menu = Open();
    MoveTo(menu, 0);
    ASSERT_TRUE(ChildOpens(menu));
    ASSERT_TRUE(qxtest::PumpUntil([&] { return gate.Waiting() == 1; }));
    root->CloseMenus();  // the folder's transient menu goes with the cascade
    EXPECT_EQ(root->Menus().MenuCount(), 2);
    gate.Open();
    qxtest::Pump(200);
    EXPECT_TRUE(qxtest::MenuWindows().empty());

    // Replaced by another popup while a lookup waits.
    gate.Close();
    TQxMenuWindow& again = Open();
    MoveTo(again, 0);
    ASSERT_TRUE(ChildOpens(again));
    ASSERT_TRUE(qxtest::PumpUntil([&] { return gate.Waiting() == 1; }));
    root->Popup(300, 200, 1);
    MoveTo(*root->MenuWindow, 0);
    ASSERT_TRUE(ChildOpens(*root->MenuWindow));
    gate.Open();
    ASSERT_TRUE(IconsArrive(*root->MenuWindow->ChildWindow));

    // The menu root goes (as at unload) while a lookup waits: nothing waits for the lookup,
    // and once it comes back the worker ends on its own.
    root->CloseMenus();
    Icons().ForgetListings();  // else the folder's icons are all known now
    gate.Close();
    TQxMenuWindow& last = Open();
    MoveTo(last, 0);
    ASSERT_TRUE(ChildOpens(last));
    ASSERT_TRUE(qxtest::PumpUntil([&] { return gate.Waiting() == 1; }));
    const size_t threads = qxtest::ThreadCount();
    root.reset();
    EXPECT_EQ(gate.Waiting(), 1) << "the root went without waiting for the lookup";
    gate.Open();
    EXPECT_TRUE(qxtest::PumpUntil([&] { return gate.Inside() == 0; }));
    EXPECT_TRUE(qxtest::PumpUntil([&] { return qxtest::ThreadCount() < threads; }, 10000)) << "the worker ended";
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    EXPECT_TRUE(boxes.Caught().empty());
}

}  // namespace

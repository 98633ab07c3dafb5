// The cascade through QxMenu.dll, as the dock and its user see it: a left click opens the
// menu at the icon's centre, hovering opens submenus and folder menus, a click starts the
// entry through the shell (a stand-in program records how it was started), and a right
// click, the application's deactivation and unloading close the menus.
#include "QxDockHarness.h"
#include "QxFaultWatch.h"
#include "QxForeignWindow.h"
#include "QxMenuSkinFiles.h"
#include "QxOpenerRecord.h"
#include "QxPictures.h"
#include "QxSoundRecorder.h"
#include "QxSystemErrorText.h"
#include "QxSystemObjects.h"
#include "QxTexts.h"
#include "QxWindowDriver.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace qxdock;

namespace {

const int kItemHeight = qxtest::SolidSkin{}.itemHeight;
const int kMargin = qxtest::SolidSkin{}.margin;

struct ShellCall {
    std::wstring verb;
    std::wstring file;
    int show = 0;
    std::wstring parameters;
    std::wstring folder;
};
std::vector<ShellCall> ShellCalls;
// What the shell does inside the first call before it returns, as the elevation prompt or a
// security warning does: other windows get the activation, the user clicks on.
std::function<void()> InsideFirstShellCall;
// What the shell answers: above 32 started, otherwise the reason it did not.
INT_PTR ShellAnswer = 42;
HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show) {
    ShellCalls.push_back({verb ? verb : L"", file ? file : L"", show, parameters ? parameters : L"<none>",
                          folder ? folder : L"<none>"});
    if (auto inside = std::exchange(InsideFirstShellCall, nullptr)) inside();
    return reinterpret_cast<HINSTANCE>(ShellAnswer);
}

class DllCascade : public DockletDll {
protected:
    void SetUp() override {
        DockletDll::SetUp();
        ShellCalls.clear();
        Dock.iconRect = RECT{100, 500, 164, 564};
        qxtest::WriteSolidMenuSkin(folders.Skins(), L"QxSkinMenuAqua.ini");
        for (const wchar_t* sound : {L"SoundMenuOpened.wav", L"SoundSubmenuOpened.wav", L"SoundCommandExecuted.wav",
                                     L"SoundCommandFailed.wav"})
            qxtest::WriteBytes(folders.Docklet() + sound, "RIFF");
        // The stand-in program under a name no 8-bit code page holds, in a folder of the same kind.
        program = programs / L"\u542F\u52A8 \u03A9 \u2713.exe";
        qxtest::MakeFolders(programs.Path());
        ASSERT_TRUE(CopyFileW((qxtest::ExeFolder() + L"\\qxfile.exe").c_str(), program.c_str(), FALSE));
        qxtest::MakeFolders(workFolder);
        record = programs / L"qxfile-record.txt";
    }

    void Configure(const std::vector<std::wstring>& menus, int delay = 1) {
        qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenu.ini",
                                {L"[Settings]", L"Auto Open Delay (in 10ms) = " + std::to_wstring(delay)});
        qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", menus);
        Reload();
        sounds = std::make_unique<qxtest::SoundRecorder>(docklet.Module());
        instance = docklet.NewIcon(icon);
    }
    std::vector<std::wstring> MainMenu() const {
        return {L"[Main]",
                L"Start = \"IS\",,\"" + program + L"\",\"one two\",2,\"" + workFolder + L"\"",
                L"Gap = \"S\"",
                L"Tools = \"IM\",,\"Tools\"",
                L"Disk = \"F\",,\"" + listed.Path() + L"\"",
                L"Missing = \"IS\",,\"" + programs.Path() + L"\\nothing here.exe\"",
                L"[Tools]",
                L"Saw = \"IS\",,\"saw.exe\""};
    }
    static void MoveTo(HWND window, int row) {
        qxtest::MoveMouse(window, 10, kMargin + row * kItemHeight + kItemHeight / 2);
    }
    static void ClickRow(HWND window, int row, WPARAM keys = 0) {
        int y = kMargin + row * kItemHeight + kItemHeight / 2;
        qxtest::PressLeft(window, 10, y, keys);
        qxtest::ReleaseLeft(window, 10, y);
    }
    HWND OpenMenu() {
        EXPECT_EQ(docklet.LeftClick(instance), DockletTrue);
        std::vector<HWND> windows = qxtest::MenuWindows();
        return windows.size() == 1 ? windows[0] : nullptr;
    }
    // Launches are carried out once the click's handler has returned: the messages are pumped
    // until the stand-in program has written its record.
    bool PumpUntilStarted() const {
        return qxtest::PumpUntil([this] { return qxtest::WaitForFile(record, 0); }, 10000);
    }
    void TearDown() override {
        InsideFirstShellCall = nullptr;
        ShellAnswer = 42;
        if (instance) docklet.OnDestroy(instance, icon);
        sounds.reset();
    }

    qxtest::TempFolder programs;
    std::wstring program;
    std::wstring workFolder = programs / L"\u5DE5\u4F5C \u03B2";
    std::wstring record;
    qxtest::TempFolder listed;
    std::unique_ptr<qxtest::SoundRecorder> sounds;
    void* instance = nullptr;
};

TEST_F(DllCascade, ALeftClickOpensTheMenuAtTheIconCentreAndHoveringOpensSubmenus) {
    qxtest::WriteBytes(listed / L"b.txt", "b");
    Configure(MainMenu());
    HWND menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(sounds->Names(), std::vector<std::wstring>{L"SoundMenuOpened.wav"});
    RECT rect = qxtest::WindowRect(menu);
    EXPECT_EQ(rect.left, 132);  // the solid skin's hot spot is the menu's top-left corner
    EXPECT_EQ(rect.top, 524);
    EXPECT_EQ(rect.bottom - rect.top, 2 * kMargin + 5 * kItemHeight);

    MoveTo(menu, 2);
    ASSERT_TRUE(qxtest::PumpUntil([] { return qxtest::MenuWindows().size() == 2; }, 5000));
    // The submenu is whichever window is not the first menu: their z-order is the system's to
    // choose while other programs take the foreground.
    std::vector<HWND> open = qxtest::MenuWindows();
    HWND tools = open[0] == menu ? open[1] : open[0];
    const RECT toolsRect = qxtest::WindowRect(tools);
    EXPECT_EQ(toolsRect.left, rect.right - kMargin);
    // The folder's menu takes the place of the tools, beside its own row.
    MoveTo(menu, 3);
    ASSERT_TRUE(qxtest::PumpUntil([&] { return sounds->Names().size() == 3 && qxtest::MenuWindows().size() == 2; }, 5000));
    open = qxtest::MenuWindows();
    HWND folder = open[0] == menu ? open[1] : open[0];
    EXPECT_EQ(qxtest::WindowRect(folder).top, toolsRect.top + kItemHeight);
    EXPECT_EQ(sounds->Names(), (std::vector<std::wstring>{L"SoundMenuOpened.wav", L"SoundSubmenuOpened.wav",
                                                 L"SoundSubmenuOpened.wav"}));

    // A right click closes the menus before the setup.
    EXPECT_EQ(docklet.RightClick(instance), DockletTrue);
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    EXPECT_TRUE(boxes.Caught().empty());
}

TEST_F(DllCascade, AClickStartsTheShortcutByItsUnicodeNameAndClosesTheMenus) {
    Configure(MainMenu());
    HWND menu = OpenMenu();
    ClickRow(menu, 0);
    ASSERT_TRUE(PumpUntilStarted());
    qxtest::OpenerRecord started = qxtest::ReadOpenerRecord(record);
    ASSERT_EQ(started.arguments.size(), 3u);
    EXPECT_EQ(started.arguments[1], L"one");
    EXPECT_EQ(started.arguments[2], L"two");
    EXPECT_EQ(started.folder, workFolder);
    EXPECT_EQ(started.show, 3);  // show mode 2: maximised
    EXPECT_EQ(sounds->Names().back(), L"SoundCommandExecuted.wav");
    EXPECT_TRUE(qxtest::MenuWindows().empty());
}

TEST_F(DllCascade, ShiftKeepsTheMenusOpenAndARefusedLaunchKeepsThemToo) {
    Configure(MainMenu());
    HWND menu = OpenMenu();
    ClickRow(menu, 0, MK_SHIFT);
    ASSERT_TRUE(PumpUntilStarted());
    qxtest::Pump(100);
    EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{menu});

    // A program that is not there: the failure sound, and a box that names it and says why.
    sounds->Clear();
    ClickRow(menu, 4);
    qxtest::Pump(100);
    EXPECT_EQ(sounds->Names(), (std::vector<std::wstring>{L"SoundCommandExecuted.wav", L"SoundCommandFailed.wav"}));
    EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{menu});
    ASSERT_EQ(boxes.Caught().size(), 1u);
    EXPECT_EQ(boxes.Caught()[0].caption, L"Qx Menu");
    EXPECT_TRUE(boxes.Caught()[0].errorIcon);
    const std::wstring missing = programs.Path() + L"\\nothing here.exe";
    EXPECT_EQ(boxes.Caught()[0].text, QxText(QX_TEXT_CANNOT_START, {missing, qx::SystemErrorText(ERROR_FILE_NOT_FOUND)}))
        << qxtest::Utf8(boxes.Caught()[0].text);
    EXPECT_EQ(qxtest::LatinWords(boxes.Caught()[0].text, {missing, qx::SystemErrorText(ERROR_FILE_NOT_FOUND)}),
              std::vector<std::wstring>{});
}

TEST_F(DllCascade, ADoubleClickOnAFolderOpensItsMenuThenTheFolderInTheShell) {
    Configure(MainMenu());
    HWND menu = OpenMenu();
    qxtest::ImportPatch shell(docklet.Module(), "shell32.dll", "ShellExecuteW", reinterpret_cast<void*>(&RecordShellExecute));
    ASSERT_TRUE(shell.Patched());
    MoveTo(menu, 3);
    int y = kMargin + 3 * kItemHeight + kItemHeight / 2;
    qxtest::DoubleClickLeft(menu, 10, y);
    qxtest::Pump(50);
    // The first press opened the folder's menu, the double click the folder.
    EXPECT_EQ(sounds->Names().back(), L"SoundCommandExecuted.wav");
    ASSERT_EQ(ShellCalls.size(), 1u);
    EXPECT_EQ(ShellCalls[0].verb, L"open");
    EXPECT_EQ(ShellCalls[0].file, listed.Path());
    EXPECT_EQ(ShellCalls[0].show, SW_SHOWNORMAL);
    EXPECT_TRUE(qxtest::PumpUntil([] { return qxtest::MenuWindows().empty(); }, 1000));

    // On a shortcut both presses launch it.
    menu = OpenMenu();
    MoveTo(menu, 0);
    qxtest::DoubleClickLeft(menu, 10, kMargin + kItemHeight / 2);
    qxtest::Pump(50);
    ASSERT_EQ(ShellCalls.size(), 3u);
    EXPECT_EQ(ShellCalls[1].file, program);
    EXPECT_EQ(ShellCalls[2].file, program);
    EXPECT_EQ(ShellCalls[2].show, SW_MAXIMIZE);
}

// While the shell starts a program it may run a loop of its own (an elevation prompt, a
// security warning): there the application loses the activation, the user clicks another
// entry or the dock icon. Whatever that loop closes or opens, the launch goes on without
// the windows that asked for it, and closes no cascade but its own. (These tests run with
// the heap checked: a window touched after it was freed fails them.)
struct ShellLoopCase {
    const char* name;
    WPARAM keys;                // held at the click
    bool clickAnotherEntry;     // inside the loop, before the deactivation
    bool clickTheIcon;          // inside the loop, after the deactivation
    size_t launches;
    size_t windowsAfterwards;
};

TEST_F(DllCascade, AShellThatRunsALoopBeforeItReturnsFindsNothingFreedOnTheWay) {
    const ShellLoopCase cases[] = {
        {"deactivated", 0, false, false, 1, 0},
        {"deactivated with Shift held", MK_SHIFT, false, false, 1, 0},
        {"another entry clicked", 0, true, false, 2, 0},
        {"the icon clicked again", 0, false, true, 1, 1},
    };
    Configure(MainMenu());
    qxtest::ImportPatch shell(docklet.Module(), "shell32.dll", "ShellExecuteW", reinterpret_cast<void*>(&RecordShellExecute));
    ASSERT_TRUE(shell.Patched());
    qxtest::FaultWatch faults;
    for (const ShellLoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShellCalls.clear();
        HWND menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        InsideFirstShellCall = [&] {
            if (c.clickAnotherEntry) ClickRow(menu, 0);
            for (HWND window : qxtest::MenuWindows()) SendMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
            qxtest::Pump(50);
            if (c.clickTheIcon) docklet.LeftClick(instance);
        };
        ClickRow(menu, 0, c.keys);
        qxtest::Pump(100);
        EXPECT_EQ(ShellCalls.size(), c.launches);
        EXPECT_EQ(qxtest::MenuWindows().size(), c.windowsAfterwards);
        EXPECT_TRUE(boxes.Caught().empty());
        for (HWND window : qxtest::MenuWindows()) SendMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
        qxtest::Pump(50);
    }
    for (const ShellCall& call : ShellCalls) EXPECT_EQ(call.file, program);
    EXPECT_EQ(faults.Faults(), 0) << "first at " << faults.FirstAddress();
}

// The wheel reaches the submenu, which has the activation, and scrolls the menu under the
// pointer: the submenu's entry moves away and the submenu closes, and hovering opens it again
// beside the entry back at its place. Round after round in the same window, while another
// program's topmost window comes and goes over the menu where the pointer is, the submenu opens
// each time, the wheel scrolls the menu under the pointer and the activation stays with the
// menus.
TEST_F(DllCascade, TheWheelClosesASubmenuThatHoveringOpensAgainRoundAfterRound) {
    std::vector<std::wstring> menus = {L"[Long]", L"Tools = \"IM\",,\"Tools\""};
    for (int i = 1; i < 80; ++i) menus.push_back(L"Entry " + std::to_wstring(i) + L" = \"IS\",,\"x.exe\"");
    menus.insert(menus.end(), {L"[Tools]", L"Saw = \"IS\",,\"saw.exe\""});
    Configure(menus);
    const HWND menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const RECT menuRect = qxtest::WindowRect(menu);
    const POINT overMenu{menuRect.left + 5, (menuRect.top + menuRect.bottom) / 2};
    qxtest::ForeignWindow other(RECT{overMenu.x - 40, overMenu.y - 40, overMenu.x + 40, overMenu.y + 40});
    ASSERT_NE(other.Handle(), nullptr);
    RECT firstPlace{};
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Row 0 is the scroll-up row: at the top, row 1 shows the submenu's entry.
        qxtest::TurnWheel(GetActiveWindow(), 120 * 30, overMenu);
        if (round % 2 == 0) other.Show();
        MoveTo(menu, 2);
        MoveTo(menu, 1);
        ASSERT_TRUE(qxtest::PumpUntil([] { return qxtest::MenuWindows().size() == 2; }, 5000));
        std::vector<HWND> open = qxtest::MenuWindows();
        const HWND submenu = open[0] == menu ? open[1] : open[0];
        EXPECT_EQ(GetActiveWindow(), submenu);
        // Beside the entry's row, in the same place each round.
        const RECT place = qxtest::WindowRect(submenu);
        if (round == 0) firstPlace = place;
        EXPECT_EQ(place.left, menuRect.right - kMargin);
        EXPECT_EQ(place.top, firstPlace.top);
        if (round % 2 == 0) other.Hide(); else other.Show();

        qxtest::TurnWheel(GetActiveWindow(), -120, overMenu);
        ASSERT_TRUE(qxtest::PumpUntil([] { return qxtest::MenuWindows().size() == 1; }, 5000));
        EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{menu});
        EXPECT_EQ(GetActiveWindow(), menu);
        other.Hide();
    }
    EXPECT_TRUE(boxes.Caught().empty());
}

// Each show mode reaches the shell as its window command, with the entry's parameters and
// working folder (none given: none passed).
TEST_F(DllCascade, EveryShowModeReachesTheShellAsItsWindowCommand) {
    Configure({L"[Main]", L"Normal = \"IS\",,\"a.exe\",\"-n\",0,\"C:\\work\"",
               L"Minimised = \"IS\",,\"b.exe\",\"\",1,\"\"", L"Maximised = \"IS\",,\"c.exe\",\"x y\",2,\"\"",
               L"Default = \"IS\",,\"d.exe\",\"\",3,\"\""});
    qxtest::ImportPatch shell(docklet.Module(), "shell32.dll", "ShellExecuteW", reinterpret_cast<void*>(&RecordShellExecute));
    ASSERT_TRUE(shell.Patched());
    for (int row = 0; row < 4; ++row) {
        HWND menu = OpenMenu();
        ClickRow(menu, row);
        qxtest::Pump(50);
    }
    ASSERT_EQ(ShellCalls.size(), 4u);
    const int shows[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_MAXIMIZE, SW_SHOWDEFAULT};
    const wchar_t* files[] = {L"a.exe", L"b.exe", L"c.exe", L"d.exe"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ShellCalls[i].file, files[i]);
        EXPECT_EQ(ShellCalls[i].show, shows[i]);
        EXPECT_EQ(ShellCalls[i].verb, L"");
    }
    EXPECT_EQ(ShellCalls[0].parameters, L"-n");
    EXPECT_EQ(ShellCalls[0].folder, L"C:\\work");
    EXPECT_EQ(ShellCalls[1].parameters, L"<none>");
    EXPECT_EQ(ShellCalls[1].folder, L"<none>");
    EXPECT_EQ(ShellCalls[2].parameters, L"x y");
}

// A launch that failed says why in a box, which runs a loop of its own: there the application
// loses the activation and the dock destroys the last icon. After the box nothing that went is
// touched, and what the icons shared goes once the box's call is done. (Heap checked.)
TEST_F(DllCascade, AFailedLaunchsBoxMayOutliveTheCascadeAndTheIcon) {
    Configure(MainMenu());
    qxtest::ImportPatch shell(docklet.Module(), "shell32.dll", "ShellExecuteW", reinterpret_cast<void*>(&RecordShellExecute));
    ASSERT_TRUE(shell.Patched());
    ShellAnswer = SE_ERR_FNF;
    qxtest::FaultWatch faults;
    HWND menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    boxes.WhileNextIsUp([&] {
        for (HWND window : qxtest::MenuWindows()) SendMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
        qxtest::Pump(50);
        docklet.OnDestroy(std::exchange(instance, nullptr), icon);
        EXPECT_EQ(qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass").size(), 1u)
            << "the box's call still runs on the menu root";
    });
    ClickRow(menu, 0);
    qxtest::Pump(100);
    EXPECT_EQ(boxes.Caught().size(), 1u);
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    EXPECT_TRUE(qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass").empty());
    EXPECT_EQ(faults.Faults(), 0) << "first at " << faults.FirstAddress();
}

TEST_F(DllCascade, DeactivationClosesTheMenusAndTheFolderMenusGo) {
    qxtest::WriteBytes(listed / L"b.txt", "b");
    Configure(MainMenu());
    HWND menu = OpenMenu();
    MoveTo(menu, 3);
    ASSERT_TRUE(qxtest::PumpUntil([] { return qxtest::MenuWindows().size() == 2; }, 5000));
    for (HWND window : qxtest::MenuWindows()) SendMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(qxtest::PumpUntil([] { return qxtest::MenuWindows().empty(); }, 1000));
    // The folder's menu was dropped: index 2 names no menu any more.
    std::string file = HostIni("icon.ini");
    WritePrivateProfileStringA("Icon", "QxMenuIndex", "2", file.c_str());
    void* restored = docklet.RestoredIcon(icon, file, "Icon");
    EXPECT_EQ(docklet.LeftClick(restored), FALSE);
    ExpectErrorBox(boxes.Caught(), L"Invalid menu index");
    docklet.OnDestroy(restored, icon);
}

// Pixels of one colour (0xRRGGBB) in the window as the screen shows it.
int ShownPixelsOf(HWND window, unsigned rgb) {
    const RECT rect = qxtest::WindowRect(window);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC source = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, source, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    int found = 0;
    const auto* pixels = static_cast<const unsigned*>(bits);
    for (int i = 0; pixels && i < width * height; ++i) found += (pixels[i] & 0xFFFFFF) == rgb ? 1 : 0;
    SelectObject(copy, old);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(nullptr, source);
    return found;
}

// The docklet's folder menu shows its rows at once with the document icon; the icons of files
// that hold their own (here an icon file) replace it in the window as their lookups end.
TEST_F(DllCascade, AFolderMenusRowsChangeToTheirOwnIconsAsTheyArrive) {
    const unsigned red = 0xD02010;
    qxtest::WriteBytes(listed / L"red.ico", qxtest::IconFileBytes(std::vector<unsigned>(256, 0xFF000000 | red)));
    qxtest::WriteBytes(listed / L"b.txt", "b");
    Configure(MainMenu());
    HWND menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    MoveTo(menu, 3);
    ASSERT_TRUE(qxtest::PumpUntil([] { return qxtest::MenuWindows().size() == 2; }, 5000));
    std::vector<HWND> open = qxtest::MenuWindows();
    HWND folder = open[0] == menu ? open[1] : open[0];
    EXPECT_TRUE(qxtest::PumpUntil([&] { return ShownPixelsOf(folder, red) >= 64; }, 30000))
        << ShownPixelsOf(folder, red) << " pixels of the icon file's own colour, "
        << ShownPixelsOf(folder, qxtest::SolidColour(qxtest::SolidNormalItem) & 0xFFFFFF) << " of the rows'";
    EXPECT_LT(ShownPixelsOf(folder, red), kItemHeight * kItemHeight) << "one row's icon";
    EXPECT_TRUE(boxes.Caught().empty());
}

// An empty submenu that the skin gives no area has nothing to show: hovering it opens no
// window and no box, and the dock and the docklet carry on. (An error inside a menu window's
// handler is shown in the "Uncaught exception" box: the window tests show that.)
TEST_F(DllCascade, AnEmptySubmenuWithoutAreaOpensNothingAndTheDockGoesOn) {
    qxtest::SolidSkin skin;
    skin.normalMargin = 0;  // an empty submenu has no height
    qxtest::WriteSolidMenuSkin(folders.Skins(), L"QxSkinMenuAqua.ini", skin);
    Configure({L"[Main]", L"Empty = \"IM\",,\"Nothing\"", L"Saw = \"IS\",,\"saw.exe\"", L"[Nothing]"});
    HWND menu = OpenMenu();
    MoveTo(menu, 0);
    qxtest::Pump(300);
    EXPECT_TRUE(boxes.Caught().empty());
    EXPECT_EQ(qxtest::MenuWindows(), std::vector<HWND>{menu});
    EXPECT_EQ(docklet.LeftClick(instance), DockletTrue);  // closes it, as a second click does
    EXPECT_EQ(docklet.LeftClick(instance), DockletTrue);
    EXPECT_EQ(qxtest::MenuWindows().size(), 1u);
}

// A second click on the icon whose menu is open closes it, as a start button does; a click on
// another icon opens that one's menu in its place.
TEST_F(DllCascade, ASecondClickOnTheIconClosesItsMenu) {
    Configure(MainMenu());
    IconWindow otherIcon;
    void* other = docklet.NewIcon(otherIcon);
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(docklet.LeftClick(instance), DockletTrue);
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(docklet.LeftClick(other), DockletTrue);
    EXPECT_EQ(sounds->Names(), std::vector<std::wstring>(3, L"SoundMenuOpened.wav")) << "a third menu opened";
    EXPECT_EQ(qxtest::MenuWindows().size(), 1u);
    docklet.OnDestroy(other, otherIcon);
}

// A hand edit of the menus file is read before the next cascade opens, never while one shows.
TEST_F(DllCascade, AHandEditOfTheMenusFileShowsAtTheNextClick) {
    Configure(MainMenu());
    HWND menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", {L"[Main]", L"One = \"S\",", L"Two = \"S\","});
    MoveTo(menu, 2);
    ASSERT_TRUE(qxtest::PumpUntil([] { return qxtest::MenuWindows().size() == 2; }, 5000))
        << "the open cascade goes on with the menus it shows";
    EXPECT_EQ(docklet.LeftClick(instance), DockletTrue);
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    RECT rect = qxtest::WindowRect(menu);
    EXPECT_EQ(rect.bottom - rect.top, 2 * kMargin + 2 * kItemHeight);
    EXPECT_TRUE(boxes.Caught().empty());
}

}  // namespace

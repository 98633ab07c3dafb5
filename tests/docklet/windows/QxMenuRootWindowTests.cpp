// The menu root loads the configuration: a skin that cannot be loaded, or a menus file that
// cannot be written back, leaves the user a working docklet and one message; any other
// failure leaves no menu root.
#include "QxError.h"
#include "QxHandle.h"
#include "QxMenuRootWindow.h"
#include "QxMenus.h"
#include "QxMenuSkinFiles.h"
#include "QxTempFiles.h"
#include "QxText.h"
#include "QxWin32.h"
#include "QxWindowDriver.h"
#include "QxMenuWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using qxtest::WriteUtf16Lines;

namespace {

class MenuRoot : public ::testing::Test {
protected:
    MenuRoot() { qxtest::WriteMenuSkin(folders.Skins() + L"QxSkinMenuAqua.ini", 24, 20); }
    std::wstring SettingsPath() const { return folders.Docklet() + L"QxMenu.ini"; }

    qxtest::DockletFolders folders;
};

TEST_F(MenuRoot, RootWithABrokenSkinStillComesUpAndReportsOnce) {
    WriteUtf16Lines(SettingsPath(), {L"[Settings]", L"Skin File Name = \"Missing.ini\""});
    DeleteFileW((folders.Skins() + L"QxSkinMenuAqua.ini").c_str());
    WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", {L"[Main]", L"[Other]"});
    TQxMenuRootWindow root(folders.Root());
    EXPECT_EQ(root.Menus().MenuCount(), 2);
    EXPECT_EQ(root.TakeLoadWarnings().SkinError, "No such skin: " + QxMessageOf(folders.Skins() + L"Missing.ini"));
    EXPECT_EQ(root.TakeLoadWarnings().SkinError, std::nullopt);
    // Without a look no menu has a size a window could show: a clear error and no window.
    EXPECT_THROW(root.Popup(10, 10, 1), EQxError);
    EXPECT_EQ(root.MenuWindow, nullptr);
}

TEST_F(MenuRoot, MenusThatCannotBeWrittenBackAreReportedOnce) {
    qxtest::TempFolder empty;  // no docklet folder below it
    TQxMenuRootWindow root(empty.Path());
    std::optional<std::string> warning = root.TakeLoadWarnings().MenusWriteError;
    ASSERT_TRUE(warning.has_value());
    EXPECT_NE(warning->find("QxMenus.ini"), std::string::npos) << *warning;
    EXPECT_EQ(root.TakeLoadWarnings().MenusWriteError, std::nullopt);
}

TEST_F(MenuRoot, FailsWhenTheMenusCannotBeRead) {
    const std::wstring menusFile = folders.Docklet() + L"QxMenus.ini";
    WriteUtf16Lines(menusFile, {L"[Main]"});
    qx::TKernelHandle locked(CreateFileW(menusFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(locked);
    EXPECT_THROW(TQxMenuRootWindow root(folders.Root()), EQxFileError);
    locked.Reset();
    // Taken down whole: no hidden window and no class are left behind.
    EXPECT_TRUE(qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass").empty());
    WNDCLASSW info{};
    EXPECT_FALSE(GetClassInfoW(QxModuleHandle(), L"QxMenuRootWindowClass", &info));
}

TEST_F(MenuRoot, IsAHiddenMessageOnlyWindowThatClosesTheMenusOnRequest) {
    WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", {L"[Main]", L"Gap = \"S\""});
    TQxMenuRootWindow root(folders.Root());
    EXPECT_EQ(qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass"), std::vector<HWND>{root.Handle()});
    wchar_t name[64] = L"";
    InternalGetWindowText(root.Handle(), name, 64);
    EXPECT_STREQ(name, L"QxMenuRootWindow");
    root.Popup(300, 300, 0);
    root.RequestClose();
    EXPECT_NE(root.MenuWindow, nullptr);  // posted: nothing closes before the loop delivers it
    qxtest::Pump(20);
    EXPECT_EQ(root.MenuWindow, nullptr);
    EXPECT_EQ(SendMessageW(root.Handle(), WM_USER + 1, 0, 0), 1);  // everything else: 1, no default
}

TEST_F(MenuRoot, PopupChecksTheIndexAndCloseDropsFolderMenus) {
    WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", {L"[Main]", L"Disk = \"F\",,\"C:\\windows\"", L"[Other]"});
    TQxMenuRootWindow root(folders.Root());
    EXPECT_EQ(root.TakeLoadWarnings().SkinError, std::nullopt);
    for (int index : {2, -1}) {
        try {
            root.Popup(0, 0, index);
            ADD_FAILURE() << index;
        } catch (const EQxError& error) {
            EXPECT_EQ(error.Message(), "Invalid menu index");
        }
    }
    TQxMenus& configuration = root.Menus();
    ASSERT_NE(configuration.FolderMenuFor(*configuration.Menus(0)->Items(0)), nullptr);
    EXPECT_EQ(configuration.MenuCount(), 3);
    EXPECT_NO_THROW(root.Popup(0, 0, 2));  // folder menus count until the cascade closes
    root.CloseMenus();
    EXPECT_EQ(configuration.MenuCount(), 2);
}

}  // namespace

// The sample configuration that ships with the docklet loads as a user gets it: every menu,
// link, picture and the folder menu work wherever the docklet folder lies.
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenuRootWindow.h"
#include "QxMenus.h"
#include "QxTempFiles.h"
#include "QxText.h"
#include "QxWin32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SampleConfiguration, LoadsCompletely) {
    qxtest::DockletFolders folders;
    qxtest::CopyTree(qxtest::ExeFolder() + L"\\sample", folders.Docklet());
    qxtest::CopyTree(qxtest::ExeFolder() + L"\\SKINS", folders.Skins());
    TQxMenuRootWindow root(folders.Root());
    EXPECT_EQ(root.TakeLoadWarnings().SkinError, std::nullopt);
    TQxMenus& menus = root.Menus();
    EXPECT_GT(menus.Engine().FrameCount(), 0);
    ASSERT_EQ(menus.MenuCount(), 3);
    EXPECT_EQ(menus.ImageCount(), 7);  // seven pictures, one of them shown twice
    int withPicture = 0;
    for (int m = 0; m < 2; ++m) {  // the two ordinary menus
        TQxMenu* menu = menus.Menus(m);
        for (int i = 0; i < menu->ItemCount(); ++i) {
            TQxMenuItem* entry = menu->Items(i);
            SCOPED_TRACE(qx::Utf8(entry->Name));
            withPicture += entry->Image != nullptr;
            if (entry->Kind == KindShortcut) {
                EXPECT_NE(entry->Target, L"");
            }
            if (entry->Kind == KindSubmenu) {
                EXPECT_NE(entry->Submenu, nullptr);
            }
            if (entry->Kind == KindFolder) {
                TQxMenu* folder = menus.FolderMenuFor(*entry);
                ASSERT_NE(folder, nullptr);
                folder->ListFolder();  // as the menu window does when it opens
                EXPECT_GT(folder->ItemCount(), 0);
            }
        }
    }
    EXPECT_EQ(withPicture, 8);
    TQxMenu* listed = menus.Menus(2);
    EXPECT_EQ(listed->FolderPath, L"示例\\");
    listed->ListFolder();
    int folders_ = 0, files = 0, separators = 0;
    for (int i = 0; i < listed->ItemCount(); ++i) {
        uint8_t kind = listed->Items(i)->Kind;
        folders_ += kind == KindFolder;
        files += kind == KindShortcut;
        separators += kind == KindSeparator;
    }
    EXPECT_EQ(folders_, 3);
    EXPECT_EQ(files, 3);
    EXPECT_EQ(separators, 1);
}

}  // namespace

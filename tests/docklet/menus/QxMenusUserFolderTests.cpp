// Where the user's menus and settings live: in the docklet's folder while the user may write
// there, in the user's own folder (%APPDATA%\QxMenu) where the user may not, whether the
// folder's rights say so or a save learns it. The user's folders are the test's own, so the
// test's user keeps theirs.
#include "QxError.h"
#include "QxFileFailures.h"
#include "QxMenusFixture.h"
#include "QxTempFiles.h"
#include "QxText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace qxmenus;
using qxtest::ReadBytes;
using qxtest::ReadOnlyBy;

class MenusUserFolder : public MenusFile {
protected:
    std::wstring UserFolder() const { return roaming.Path() + L"\\QxMenu\\"; }
    std::wstring SettingsPath() const { return folders.Docklet() + L"QxMenu.ini"; }
    Lines Restarted() const {
        TQxMenus restarted(folders.Root());
        restarted.LoadMenus();
        return Describe(restarted);
    }

    qxtest::TempFolder roaming;
    qxtest::TempFolder local;
    qxtest::UserFoldersAt userFolders{GetModuleHandleW(nullptr), roaming.Path(), local.Path()};
};

// Whether the folder's rights tell it before the first save, or the first save learns it,
// the save goes to the user's folder, starting from the docklet folder's copies (the
// backup), and says once where the files are kept now; the docklet folder's copies stay
// as they were, and the user's copies are the ones read from then on, even where the
// docklet folder could be written again.
TEST_F(MenusUserFolder, WhereTheUserMayNotWriteTheFolderTheFilesMoveToTheUsersOwnFolder) {
    ASSERT_TRUE(userFolders.Patched());
    const ReadOnlyBy ways[] = {ReadOnlyBy::Rights, ReadOnlyBy::Writes};
    for (ReadOnlyBy way : ways) {
        SCOPED_TRACE(way == ReadOnlyBy::Rights ? "the rights say so" : "a save learns it");
        qxtest::DeleteTree(UserFolder());
        qxtest::WriteUtf16Lines(SettingsPath(), {L"[Settings]", L"Auto Open Delay (in 10ms) = 15"});
        qxtest::WriteUtf16Lines(FilePath(), {L"[Main]", L"k = \"S\""});
        const std::string shippedSettings = ReadBytes(SettingsPath());
        std::optional<std::string> notice;
        {
            qxtest::FolderReadOnly readOnly(GetModuleHandleW(nullptr), folders.Docklet(), way);
            ASSERT_TRUE(readOnly.Patched());
            TQxMenus dock(folders.Root());  // a dock started afresh
            dock.LoadMenus();
            (void)dock.LoadSettings();
            const std::string shipped = ReadBytes(FilePath());
            dock.Menus(0)->Name = L"Mine";
            dock.AutoOpenDelay = 30;
            TQxSaveReport report = dock.SaveConfiguration();
            ASSERT_TRUE(report.Saved()) << report.Errors.front();
            ASSERT_EQ(report.Notices.size(), 1u);
            notice = report.Notices.front();
            EXPECT_EQ(ReadBytes(FilePath()), shipped) << "the docklet folder's copy stays";
            EXPECT_EQ(ReadBytes(UserFolder() + L"QxMenus.ini.bak"), shipped) << "the user's folder starts from it";
            EXPECT_EQ(ReadBytes(UserFolder() + L"QxMenu.ini.bak"), shippedSettings);
            dock.Menus(0)->Name = L"Mine again";
            EXPECT_TRUE(dock.SaveConfiguration().Notices.empty()) << "told once";
        }
        EXPECT_NE(notice->find(QxMessageOf(UserFolder())), std::string::npos) << *notice;
        EXPECT_EQ(ReadBytes(SettingsPath()), shippedSettings);
        EXPECT_EQ(Restarted().front(), L"[Mine again]") << "the user's copy is read, though the folder is writable now";
        TQxMenus restarted(folders.Root());
        (void)restarted.LoadSettings();
        EXPECT_EQ(restarted.AutoOpenDelay, 30);
        EXPECT_EQ(restarted.ResolvePath(L"Images\\a.png"), folders.Docklet() + L"Images\\a.png")
            << "pictures, skins and relative paths stay the docklet folder's";
    }
}

// A user who may write the docklet's folder keeps the files there: nothing goes to the
// user's folder.
TEST_F(MenusUserFolder, WhereTheUserMayWriteTheFolderTheFilesStayInIt) {
    Load({L"[Main]", L"k = \"S\""});
    menus.Menus(0)->Name = L"Mine";
    TQxSaveReport report = menus.SaveConfiguration();
    EXPECT_TRUE(report.Saved());
    EXPECT_TRUE(report.Notices.empty());
    EXPECT_EQ(Restarted().front(), L"[Mine]");
    EXPECT_TRUE(qxtest::ListTree(UserFolder()).empty());
}

// Menus a dock without a manifest saved into the VirtualStore, where Windows redirected its
// writes, are the user's latest: read once, as the first version of the user's folder.
TEST_F(MenusUserFolder, AVirtualStoreCopyIsReadOnceAsTheUsersFirstVersion) {
    Load({L"[Shipped]", L"k = \"S\""});
    const std::wstring virtualStore =
        local.Path() + L"\\VirtualStore\\" + folders.Docklet().substr(3) + L"QxMenus.ini";
    qxtest::MakeFolders(virtualStore.substr(0, virtualStore.find_last_of(L'\\')));
    qxtest::WriteUtf16Lines(virtualStore, {L"[Redirected]", L"k = \"S\""});
    {
        qxtest::FolderReadOnly readOnly(GetModuleHandleW(nullptr), folders.Docklet(), ReadOnlyBy::Rights);
        menus.LoadMenus();
        EXPECT_EQ(Describe(menus).front(), L"[Redirected]");
        EXPECT_TRUE(menus.TakeMoveNotice().has_value());
    }
    qxtest::WriteUtf16Lines(virtualStore, {L"[Redirected later]", L"k = \"S\""});
    EXPECT_EQ(Restarted().front(), L"[Redirected]") << "the user's folder is read from then on";
}

}  // namespace

// Folder menus listed from a real folder: what is shown, in which order, under which
// caption, and which menu a folder entry opens.
#include "QxFolderIcons.h"
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenus.h"
#include "QxTempFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Lines = std::vector<std::wstring>;

namespace {

// One line per entry: kind letter and caption.
Lines Listing(const TQxMenu& menu) {
    // Prefixes an entry with "F " for a folder, "S " for a shortcut and "- " for anything else,
    // such as the "New Menu Item" separator.
    Lines out;
    for (int i = 0; i < menu.ItemCount(); ++i) {
        const TQxMenuItem* e = menu.Items(i);
        const wchar_t* kind = e->Kind == KindFolder ? L"F " : e->Kind == KindShortcut ? L"S " : L"- ";
        out.push_back(kind + e->Name);
    }
    return out;
}

class FolderMenus : public ::testing::Test {
protected:
    // Set before any listing, so the listed entries' images are made at 16 pixels.
    FolderMenus() { menus.Engine().ImageSize = 16; }
    // Every file holds "x"; attributes are applied only when nonzero.
    void File(const std::wstring& name, DWORD attributes = 0) {
        qxtest::WriteBytes(disk / name, "x");
        if (attributes) SetFileAttributesW((disk / name).c_str(), attributes);
    }
    void Folder(const std::wstring& name, DWORD attributes = 0) {
        qxtest::MakeFolders(disk / name);
        if (attributes) SetFileAttributesW((disk / name).c_str(), attributes);
    }
    TQxMenu* MenuFor(const std::wstring& folder) {
        // The menu is given &menus when created and is not freed here.
        auto* menu = new TQxMenu(&menus);
        menu->FolderPath = folder;
        menu->ListFolder();
        return menu;
    }

    qxtest::DockletFolders folders;
    // Members initialise in declaration order, so folders exists before menus reads
    // folders.Root().
    TQxMenus menus{folders.Root()};
    qxtest::TempFolder disk;
};

TEST_F(FolderMenus, FoldersThenFilesInNameOrderWithoutHiddenOrSystemEntries) {
    Folder(L"b");
    Folder(L"A");
    Folder(L"hidden", FILE_ATTRIBUTE_HIDDEN);
    Folder(L"system", FILE_ATTRIBUTE_SYSTEM);
    File(L"z.txt");
    File(L"Y.doc");
    File(L"secret.txt", FILE_ATTRIBUTE_HIDDEN);
    File(L"boot.ini", FILE_ATTRIBUTE_SYSTEM);
    TQxMenu* menu = MenuFor(disk.Path() + L"\\");
    // Folders come first, then the separator, then files; names sort regardless of case (A before
    // b, Y before z), file captions drop the extension, and hidden and system entries are left
    // out.
    EXPECT_EQ(Listing(*menu), (Lines{L"F A", L"F b", L"- New Menu Item", L"S Y", L"S z"}));
    const TQxMenuItem* folder = menu->Items(0);
    // A folder entry's path ends with a backslash.
    EXPECT_EQ(folder->FolderPath, disk / L"A\\");
    EXPECT_NE(folder->Image, nullptr);
    // The separator has no image.
    EXPECT_EQ(menu->Items(2)->Image, nullptr);
    const TQxMenuItem* file = menu->Items(3);
    EXPECT_EQ(file->Target, disk / L"Y.doc");
    EXPECT_EQ(file->Parameters, L"");
    EXPECT_EQ(file->WorkingDirectory, L"");
    // A listed file's entry gets ShowMode 3 and empty parameters and working directory.
    EXPECT_EQ(file->ShowMode, 3);
    ASSERT_NE(file->Image, nullptr);
    EXPECT_EQ(file->Image->Source, ImageSourceShellIcon);
}

// The separator appears only when there are both folders and files; a folder that does not exist
// lists nothing.
TEST_F(FolderMenus, SeparatorOnlyBetweenTwoGroups) {
    struct Case {
        const char* what;
        Lines folders;
        Lines files;
        Lines listing;
    };
    const Case cases[] = {
        {"files only", {}, {L"b.txt", L"a.txt"}, {L"S a", L"S b"}},
        {"folders only", {L"y", L"x"}, {}, {L"F x", L"F y"}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so no case sees another's entries.
        qxtest::TempFolder fresh;
        for (const auto& name : c.folders) qxtest::MakeFolders(fresh / name);
        for (const auto& name : c.files) qxtest::WriteBytes(fresh / name, "x");
        EXPECT_EQ(Listing(*MenuFor(fresh.Path())), c.listing);
    }
    EXPECT_EQ(Listing(*MenuFor(disk / L"does not exist")), Lines{});
}

TEST_F(FolderMenus, Captions) {
    // The folder caption loses its text after the dot too, giving "my".
    Folder(L"my.folder");
    File(L"abcdefghijklmnopqrstuvwxy.txt");  // 25 before the extension
    File(L"abcdefghijklmnopqrst.txt");       // 20
    File(L"报告 Ελληνικά.txt");
    // The 25-character name is cut to 20 characters plus "...", while the 20-character name stays
    // whole and sorts ahead of it.
    EXPECT_EQ(Listing(*MenuFor(disk.Path())), (Lines{
                                                  L"F my",
                                                  L"- New Menu Item",
                                                  L"S abcdefghijklmnopqrst",
                                                  L"S abcdefghijklmnopqrst...",
                                                  L"S 报告 Ελληνικά",
                                              }));
    // The shortened caption is kept whole beside it, for screen readers.
    Lines whole;
    const TQxMenu& menu = *MenuFor(disk.Path());
    for (int i = 0; i < menu.ItemCount(); ++i) whole.push_back(menu.Items(i)->WholeName);
    // WholeName is set only on the shortened entry; every other entry has it empty.
    EXPECT_EQ(whole, (Lines{L"", L"", L"", L"abcdefghijklmnopqrstuvwxy", L""}));
}

TEST(ShortenName, KeepsTwentyCharacters) {
    EXPECT_EQ(ShortenName(L""), L"");
    EXPECT_EQ(ShortenName(L"12345678901234567890"), L"12345678901234567890");
    // 21 units become the first 20 followed by "...".
    EXPECT_EQ(ShortenName(L"123456789012345678901"), L"12345678901234567890...");
    // An emoji is two units; one that the cut would split is left out whole.
    const std::wstring emoji = L"\xD83D\xDE00";
    // 19 units plus the two-unit pair make 21; a cut at 20 would split the pair, so the pair is
    // dropped and 19 units remain.
    EXPECT_EQ(ShortenName(L"1234567890123456789" + emoji + L"x"), L"1234567890123456789...");
    // 18 units plus the pair make exactly 20, so the pair is kept.
    EXPECT_EQ(ShortenName(L"123456789012345678" + emoji + L"xy"), L"123456789012345678" + emoji + L"...");
}

TEST_F(FolderMenus, EveryOpeningListsTheFolderAgain) {
    File(L"a.txt");
    TQxMenu* menu = MenuFor(disk.Path());
    EXPECT_EQ(Listing(*menu), (Lines{L"S a"}));
    File(L"b.txt");
    // Listing again picks up b.txt, written after the first listing.
    menu->ListFolder();
    EXPECT_EQ(Listing(*menu), (Lines{L"S a", L"S b"}));
    // Settle must report success before the images are compared.
    ASSERT_TRUE(menus.FolderIcons().Settle(10000));
    EXPECT_EQ(menu->Items(0)->Image, menu->Items(1)->Image);  // both files show the same icon
}

TEST_F(FolderMenus, RelativeFoldersStartAtTheDockletFolder) {
    qxtest::MakeFolders(folders.Docklet() + L"示例\\子目录");
    qxtest::WriteBytes(folders.Docklet() + L"示例\\说明.txt", "x");
    // A relative path is resolved under the docklet folder, and the resulting folder path gains a
    // trailing backslash.
    TQxMenu* menu = MenuFor(L"示例");
    EXPECT_EQ(Listing(*menu), (Lines{L"F 子目录", L"- New Menu Item", L"S 说明"}));
    EXPECT_EQ(menu->Items(0)->FolderPath, folders.Docklet() + L"示例\\子目录\\");
    EXPECT_EQ(menu->Items(2)->Target, folders.Docklet() + L"示例\\说明.txt");
}

TEST_F(FolderMenus, FolderEntriesShareOneMenuPerFolder) {
    File(L"a.txt");
    auto* main = new TQxMenu(&menus);
    auto entry = [&](const std::wstring& path) {
        auto* e = new TQxMenuItem(main);
        e->Kind = KindFolder;
        e->FolderPath = path;
        return e;
    };
    TQxMenuItem* bare = entry(disk.Path());
    TQxMenuItem* slashed = entry(disk.Path() + L"\\");
    // Entries for the same folder, with and without a trailing backslash, resolve to one transient
    // menu: Name holds the bare path and FolderPath holds the path with the backslash.
    TQxMenu* transient = menus.FolderMenuFor(*bare);
    ASSERT_NE(transient, nullptr);
    EXPECT_EQ(transient->Persistent, 0);
    EXPECT_EQ(transient->Name, disk.Path());
    EXPECT_EQ(transient->FolderPath, disk.Path() + L"\\");
    EXPECT_EQ(transient->ItemCount(), 0) << "listed by the window that shows it, once";
    // The transient menu is listed only when ListIfFolder is called.
    transient->ListIfFolder();
    EXPECT_EQ(Listing(*transient), (Lines{L"S a"}));
    EXPECT_EQ(menus.FolderMenuFor(*slashed), transient);
    // The main menu plus the one transient menu: the second lookup added none.
    EXPECT_EQ(menus.MenuCount(), 2);
    // An entry with an empty folder path gets no menu.
    EXPECT_EQ(menus.FolderMenuFor(*entry(L"")), nullptr);
    menus.DropTransientMenus();
    EXPECT_EQ(menus.MenuCount(), 1);

    // A configured menu for the folder is opened instead of a new one.
    qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", {L"[Main]", L"Disk = \"F\",,\"" + disk.Path() + L"\"",
                                                                 L"[*" + disk.Path() + L"]"});
    menus.LoadMenus();
    // The configured menu named "*" followed by the path is returned for Main's folder entry, and
    // no transient menu is added.
    EXPECT_EQ(menus.FolderMenuFor(*menus.Menus(0)->Items(0)), menus.Menus(1));
    EXPECT_EQ(menus.MenuCount(), 2);
}

}  // namespace

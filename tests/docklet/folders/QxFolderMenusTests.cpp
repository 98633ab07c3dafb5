// Folder menus listed from a real folder: what is shown, in which order, under which
// caption, and which menu a folder entry opens.
#include "QxFolderIcons.h"
#include "QxFolderMenus.h"
#include "QxImportPatch.h"
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenus.h"
#include "QxTempFiles.h"
#include "QxWin32.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Lines = std::vector<std::wstring>;

namespace {

// Replaces FindFirstFileExW through an import patch: every search fails with access denied, so a
// listing takes the path it takes for a folder it may not read.
HANDLE WINAPI FailFind(LPCWSTR, FINDEX_INFO_LEVELS, LPVOID, FINDEX_SEARCH_OPS, LPVOID, DWORD) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

// One line per entry: kind letter (x for a row that only tells something) and caption.
Lines Listing(const TQxMenu& menu) {
    Lines out;
    for (int i = 0; i < menu.ItemCount(); ++i) {
        const TQxMenuItem* e = menu.Items(i);
        // Inert is tested before Kind, so a row that only tells something reads "x" whatever its
        // kind. Rows that are neither folder nor shortcut read "-", as the separator row between
        // folders and files does, under the caption "New Menu Item".
        const wchar_t* kind = e->Inert ? L"x " : e->Kind == KindFolder ? L"F " : e->Kind == KindShortcut ? L"S " : L"- ";
        out.push_back(kind + e->Name);
    }
    return out;
}

// Members are built in declaration order: menus takes folders.Root() and folderMenus takes menus,
// so moving a member above the one it uses hands it an object not yet built.
class FolderMenus : public ::testing::Test {
protected:
    FolderMenus() { menus.Engine().ImageSize = 16; }
    // An attributes value of 0 skips SetFileAttributesW, so the entry keeps the attributes it was
    // created with.
    void File(const std::wstring& name, DWORD attributes = 0) {
        qxtest::WriteBytes(disk / name, "x");
        if (attributes) SetFileAttributesW((disk / name).c_str(), attributes);
    }
    void Folder(const std::wstring& name, DWORD attributes = 0) {
        qxtest::MakeFolders(disk / name);
        if (attributes) SetFileAttributesW((disk / name).c_str(), attributes);
    }
    // Lists at once, so the returned menu already holds its rows. The folder may end with a
    // backslash or not, be relative, or not exist.
    TQxMenu* MenuFor(const std::wstring& folder) {
        auto* menu = new TQxMenu(&menus);
        menu->FolderPath = folder;
        folderMenus.List(*menu);
        return menu;
    }

    qxtest::DockletFolders folders;
    TQxMenus menus{folders.Root()};
    TQxFolderMenus folderMenus{menus};
    qxtest::TempFolder disk;
};

// Names sort without regard to case: "A" before "b", and "Y" before "z". Extensions are dropped
// from file captions. Hidden and system entries are left out, whether folders or files. The
// separator row at index 2 has no image.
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
    EXPECT_EQ(Listing(*menu), (Lines{L"F A", L"F b", L"- New Menu Item", L"S Y", L"S z"}));
    const TQxMenuItem* folder = menu->Items(0);
    EXPECT_EQ(folder->FolderPath, disk / L"A\\");
    EXPECT_NE(folder->Image, nullptr);
    EXPECT_EQ(menu->Items(2)->Image, nullptr);
    const TQxMenuItem* file = menu->Items(3);
    EXPECT_EQ(file->Target, disk / L"Y.doc");
    EXPECT_EQ(file->Parameters, L"");
    EXPECT_EQ(file->WorkingDirectory, L"");
    EXPECT_EQ(file->ShowMode, 3);
    ASSERT_NE(file->Image, nullptr);
    EXPECT_EQ(file->Image->Source, ImageSourceShellIcon);
}

// The separator row appears only when both folders and files are present. An empty folder gives
// one inert row, and so does a folder whose only entry is hidden.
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
        {"nothing", {}, {}, {L"x \uFF08\u7A7A\uFF09"}},
        {"only hidden entries", {}, {}, {L"x \uFF08\u7A7A\uFF09"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qxtest::TempFolder fresh;
        for (const auto& name : c.folders) qxtest::MakeFolders(fresh / name);
        for (const auto& name : c.files) qxtest::WriteBytes(fresh / name, "x");
        // The Case table holds only visible names, so the hidden file is written here for the one
        // case that needs it.
        if (std::string(c.what) == "only hidden entries") {
            qxtest::WriteBytes(fresh / L"secret.txt", "x");
            SetFileAttributesW((fresh / L"secret.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        }
        EXPECT_EQ(Listing(*MenuFor(fresh.Path())), c.listing);
    }
}

// A folder that is gone or refused says so in two rows that cannot be chosen: that it cannot
// be opened, and the system's reason.
TEST_F(FolderMenus, AFolderThatCannotBeReadSaysSoAndWhy) {
    // The first of the two inert rows. The second is built from QxSystemReason of the error each
    // case expects.
    const std::wstring cannotOpen = L"x \u65E0\u6CD5\u6253\u5F00\u6B64\u6587\u4EF6\u5939";
    struct Case {
        const char* what;
        std::function<TQxMenu*()> list;
        DWORD reason;
    };
    const Case cases[] = {
        {"missing", [&] { return MenuFor(disk / L"does not exist\\"); }, ERROR_PATH_NOT_FOUND},
        {"refused",
         [&] {
             // The patch object is local to the lambda, so it lives only while this one listing is
             // made.
             qxtest::ImportPatch noReading("kernel32.dll", "FindFirstFileExW", reinterpret_cast<void*>(&FailFind));
             EXPECT_TRUE(noReading.Patched());
             return MenuFor(disk.Path());
         },
         ERROR_ACCESS_DENIED},
    };
    // With a.txt present, the rows come from the failure to read and not from an empty folder.
    File(L"a.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQxMenu* menu = c.list();
        EXPECT_EQ(Listing(*menu), (Lines{cannotOpen, L"x " + QxSystemReason(c.reason)}));
        // Both rows must refuse selection.
        for (int i = 0; i < menu->ItemCount(); ++i) EXPECT_FALSE(menu->Items(i)->Selectable());
    }
}

// The folder "my.folder" also loses the part after its last dot. The 25-character name is cut to
// 20 characters plus "...". The 20-character name stays whole and sorts before it.
TEST_F(FolderMenus, Captions) {
    Folder(L"my.folder");
    File(L"abcdefghijklmnopqrstuvwxy.txt");  // 25 before the extension
    File(L"abcdefghijklmnopqrst.txt");       // 20
    File(L"报告 Ελληνικά.txt");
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
    // WholeName is filled only for a shortened caption. The folder, the separator and the captions
    // kept whole leave it empty.
    for (int i = 0; i < menu.ItemCount(); ++i) whole.push_back(menu.Items(i)->WholeName);
    EXPECT_EQ(whole, (Lines{L"", L"", L"", L"abcdefghijklmnopqrstuvwxy", L""}));
}

// Counts UTF-16 units: 20 are kept, and a 21st makes the caption the first 20 plus "...".
TEST(ShortenName, KeepsTwentyCharacters) {
    EXPECT_EQ(ShortenName(L""), L"");
    EXPECT_EQ(ShortenName(L"12345678901234567890"), L"12345678901234567890");
    EXPECT_EQ(ShortenName(L"123456789012345678901"), L"12345678901234567890...");
    // An emoji is two units; one that the cut would split is left out whole.
    const std::wstring emoji = L"\xD83D\xDE00";
    // Nineteen digits put the emoji at units 20 and 21. A cut at 20 would split it, so only 19
    // units stay before "...".
    EXPECT_EQ(ShortenName(L"1234567890123456789" + emoji + L"x"), L"1234567890123456789...");
    // Eighteen digits plus the emoji make exactly 20 units, so the emoji stays and "xy" is cut.
    EXPECT_EQ(ShortenName(L"123456789012345678" + emoji + L"xy"), L"123456789012345678" + emoji + L"...");
}

TEST_F(FolderMenus, EveryOpeningListsTheFolderAgain) {
    File(L"a.txt");
    TQxMenu* menu = MenuFor(disk.Path());
    EXPECT_EQ(Listing(*menu), (Lines{L"S a"}));
    File(L"b.txt");
    // The same menu is listed again, and b.txt, written after the first listing, now shows.
    folderMenus.List(*menu);
    EXPECT_EQ(Listing(*menu), (Lines{L"S a", L"S b"}));
    // Waits up to 10 seconds for the icon lookups, so both rows hold their final images before
    // they are compared.
    ASSERT_TRUE(folderMenus.Icons().Settle(10000));
    EXPECT_EQ(menu->Items(0)->Image, menu->Items(1)->Image);  // both files show the same icon
}

// A folder the system reports unchanged is not read again; every change a user can make
// shows at an opening after it. Entries added, removed or renamed show at the very next one;
// the system may report other changes a moment later.
TEST_F(FolderMenus, AnUnchangedFolderIsNotReadAgainAndEveryChangeShows) {
    File(L"a.txt");
    File(L"b.txt");
    Folder(L"sub");
    // Just written, the folder is read again at the next opening: a change within the same
    // tick of its write time would not show.
    TQxMenu* menu = MenuFor(disk.Path());
    {
        // The folder was just written, so this listing reads it again. The failing search makes it
        // two rows: cannot open, and the reason.
        qxtest::ImportPatch noReading("kernel32.dll", "FindFirstFileExW", reinterpret_cast<void*>(&FailFind));
        folderMenus.List(*menu);
        EXPECT_EQ(menu->ItemCount(), 2) << "read again, and found unreadable";
    }
    // The wait puts the folder's write time behind the next reading. The listing below reads it
    // once, and the patched listing after it proves an unchanged folder is served from that
    // reading.
    Sleep(2100);
    folderMenus.List(*menu);
    ASSERT_EQ(Listing(*menu), (Lines{L"F sub", L"- New Menu Item", L"S a", L"S b"}));
    ASSERT_TRUE(folderMenus.Icons().Settle(60000));
    {
        qxtest::ImportPatch noReading("kernel32.dll", "FindFirstFileExW", reinterpret_cast<void*>(&FailFind));
        ASSERT_TRUE(noReading.Patched());
        folderMenus.List(*menu);
        EXPECT_EQ(Listing(*menu), (Lines{L"F sub", L"- New Menu Item", L"S a", L"S b"})) << "from the last reading";
    }
    struct Change {
        const char* what;
        std::function<void()> make;
        Lines shown;
        bool atOnce;
    };
    const std::wstring c = disk / L"c.txt";
    // The cases run in order and build on each other: c.txt is added, then removed, then b.txt is
    // renamed to c.txt, which the later cases hide and show.
    const Change changes[] = {
        {"a file added", [&] { File(L"c.txt"); }, {L"F sub", L"- New Menu Item", L"S a", L"S b", L"S c"}, true},
        {"a file removed", [&] { DeleteFileW(c.c_str()); }, {L"F sub", L"- New Menu Item", L"S a", L"S b"}, true},
        {"a file renamed", [&] { MoveFileW((disk / L"b.txt").c_str(), c.c_str()); }, {L"F sub", L"- New Menu Item", L"S a", L"S c"}, true},
        {"a folder removed", [&] { RemoveDirectoryW((disk / L"sub").c_str()); }, {L"S a", L"S c"}, true},
        {"a file hidden", [&] { SetFileAttributesW(c.c_str(), FILE_ATTRIBUTE_HIDDEN); }, {L"S a"}, false},
        {"a file shown again", [&] { SetFileAttributesW(c.c_str(), FILE_ATTRIBUTE_NORMAL); }, {L"S a", L"S c"}, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        folderMenus.List(*menu);
        // Attribute changes may be reported late, so those cases list again every 20 ms for up to
        // 10 seconds until the expected rows appear.
        if (!change.atOnce) {
            for (ULONGLONG start = GetTickCount64(); Listing(*menu) != change.shown && GetTickCount64() - start < 10000;) {
                Sleep(20);
                folderMenus.List(*menu);
            }
        }
        EXPECT_EQ(Listing(*menu), change.shown);
    }
    // A file that grew shows the icon its new contents give (looked up again).
    folderMenus.Icons().Settle(60000);
    qxtest::WriteBytes(disk / L"a.txt", "longer");
    bool lookedUp = false;
    for (ULONGLONG start = GetTickCount64(); !lookedUp && GetTickCount64() - start < 10000;) {
        folderMenus.List(*menu);
        // Pending turning true means the grown file was queued for a new icon lookup. The loop
        // keeps listing until the change is reported or 10 seconds pass.
        lookedUp = folderMenus.Icons().Pending(*menu);
        if (!lookedUp) Sleep(20);
    }
    EXPECT_TRUE(lookedUp);
}

TEST_F(FolderMenus, RelativeFoldersStartAtTheDockletFolder) {
    qxtest::MakeFolders(folders.Docklet() + L"示例\\子目录");
    qxtest::WriteBytes(folders.Docklet() + L"示例\\说明.txt", "x");
    // A relative folder is resolved against folders.Docklet(). The folder row's path gains a
    // trailing backslash, and the file row's Target keeps its extension.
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
    // The same folder is given with and without a trailing backslash.
    TQxMenuItem* bare = entry(disk.Path());
    TQxMenuItem* slashed = entry(disk.Path() + L"\\");
    // The menu made for a folder entry is not persistent. It is named by the path without a
    // backslash and keeps FolderPath with one.
    TQxMenu* transient = menus.FolderMenuFor(*bare);
    ASSERT_NE(transient, nullptr);
    EXPECT_EQ(transient->Persistent, 0);
    EXPECT_EQ(transient->Name, disk.Path());
    EXPECT_EQ(transient->FolderPath, disk.Path() + L"\\");
    EXPECT_EQ(transient->ItemCount(), 0) << "listed by the window that shows it, once";
    // FolderMenuFor leaves the menu empty, so it is listed here explicitly.
    folderMenus.ListIfFolder(*transient);
    EXPECT_EQ(Listing(*transient), (Lines{L"S a"}));
    // The slashed path finds the same menu, and the count stays at two: the main menu and this
    // one. An empty path gives no menu.
    EXPECT_EQ(menus.FolderMenuFor(*slashed), transient);
    EXPECT_EQ(menus.MenuCount(), 2);
    EXPECT_EQ(menus.FolderMenuFor(*entry(L"")), nullptr);
    // Dropping the transient menus leaves only the main menu.
    menus.DropTransientMenus();
    EXPECT_EQ(menus.MenuCount(), 1);

    // A configured menu for the folder is opened instead of a new one.
    qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", {L"[Main]", L"Disk = \"F\",,\"" + disk.Path() + L"\"",
                                                                 L"[*" + disk.Path() + L"]"});
    // The file written above gives [Main] one entry for the folder and a section whose name is "*"
    // followed by the folder's path. After loading, the entry resolves to that configured menu
    // (Menus(1)) and no menu is added.
    menus.LoadMenus();
    EXPECT_EQ(menus.FolderMenuFor(*menus.Menus(0)->Items(0)), menus.Menus(1));
    EXPECT_EQ(menus.MenuCount(), 2);
}

}  // namespace

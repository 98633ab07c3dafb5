// The menus configuration and "QxMenus.ini": reading hand-written files, the canonical
// write-back, saving what the user made without losing or merging any of it, and the
// model's ownership rules.
#include "QxFolderMenus.h"
#include "QxMenuImages.h"
#include "QxMenus.h"
#include "QxMenusFixture.h"
#include "QxTempFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using qxtest::ReadUtf16Lines;
using qxtest::WriteUtf16Lines;

namespace {

using namespace qxmenus;

// ---------------------------------------------------------------------------------------
// Reading

TEST_F(MenusFile, ReadsEveryKindAndResolvesSubmenusByName) {
    // Load writes these lines as UTF-16 and then calls LoadMenus, which may also write the file
    // back.
    Load({
        L"[Main]",
        L"Editor = \"IS\",\"\",\"C:\\windows\\notepad.exe\",\"/a b\",2,\"C:\\work\"",
        L"Line = \"S\"",
        L"More = \"IM\",\"\",\"Tools\"",
        L"Lost = \"IM\",\"\",\"tools\"",
        L"Docs = \"F\",\"\",\"C:\\docs\"",
        L"",
        L"[Tools]",
        L"[*C:\\windows]",
        L"Ignored = \"S\"",
    });
    // Submenu links are resolved by exact, case-sensitive name, so "tools" finds nothing.
    // "[*C:\windows]" is a folder menu: its name loses the asterisk, its FolderPath gains a
    // trailing backslash, and its keys are not read as entries.
    EXPECT_EQ(Describe(menus), (Lines{
                                   L"[Main]",
                                   L"  shortcut 'Editor' target=C:\\windows\\notepad.exe params=/a b show=2 dir=C:\\work",
                                   L"  separator 'Line'",
                                   L"  submenu 'More' submenu=Tools -> #1",
                                   L"  submenu 'Lost' submenu=tools -> none",
                                   L"  folder 'Docs' folder=C:\\docs",
                                   L"[Tools]",
                                   L"[C:\\windows] folder=C:\\windows\\",
                               }));
    // The folder menu read from the file is persistent, so later saves keep it.
    EXPECT_EQ(menus.Menus(2)->Persistent, 1);
}

TEST_F(MenusFile, HandWrittenOddities) {
    struct Case {
        const char* what;
        Lines file;
        Lines model;
        Lines written;  // the file after the load's write-back
    };
    // Recognised entries are rewritten in the canonical form, as with the padded shortcut and the
    // separator with its trailing comma; values of unknown kinds, and the keys of a bare [*]
    // section, come back as they were.
    const Case cases[] = {
        {"a short shortcut is repaired to six values, show mode 0",
         {L"[M]", L"Short = IS,,C:\\a.exe"},
         {L"[M]", L"  shortcut 'Short' target=C:\\a.exe params= show=0 dir="},
         {L"[M]", L"Short = IS,,C:\\a.exe,,0,"}},
        {"lower-case letters are no kinds",
         {L"[M]", L"a = \"is\",\"\",\"x\"", L"b = f,,y"},
         {L"[M]", L"  separator 'a'", L"  separator 'b'"},
         {L"[M]", L"a = \"is\",\"\",\"x\"", L"b = f,,y"}},
        {"a comment-like line is an entry",
         {L"[M]", L"; a note"},
         {L"[M]", L"  separator '; a note'"},
         {L"[M]", L"; a note = "}},
        {"a folder section without backslash keeps its name",
         {L"[*C:\\x]"},
         {L"[C:\\x] folder=C:\\x\\"},
         {L"[*C:\\x]"}},
        {"a lone asterisk is an empty ordinary menu whose keys are not read",
         {L"[*]", L"k = S"},
         {L"[]"},
         {L"[*]", L"k = S"}},
        {"lines before the first section are dropped",
         {L"; header", L"[M]", L"k = \"S\""},
         {L"[M]", L"  separator 'k'"},
         {L"[M]", L"k = \"S\","}},
        {"a show mode that is no number reads 0",
         {L"[M]", L"k = \"IS\",\"\",\"t\",\"\",max,\"\""},
         {L"[M]", L"  shortcut 'k' target=t params= show=0 dir="},
         {L"[M]", L"k = \"IS\",\"\",\"t\",\"\",0,\"\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.file);
        EXPECT_EQ(Describe(menus), c.model);
        EXPECT_EQ(ReadUtf16Lines(FilePath()), c.written);
    }
}

// A missing file gives no menus and is created holding only the UTF-16LE byte-order mark, FF FE.
TEST_F(MenusFile, MissingFileGivesNoMenusAndIsCreatedEmpty) {
    menus.LoadMenus();
    EXPECT_EQ(menus.MenuCount(), 0);
    EXPECT_EQ(qxtest::ReadBytes(FilePath()), std::string("\xFF\xFE", 2));
}

TEST_F(MenusFile, AFileThatCannotBeWrittenBackStillGivesItsMenus) {
    // The root has no such folder, so the write-back fails; LoadMenus returns a message naming
    // QxMenus.ini rather than throwing.
    TQxMenus nowhere(folders.Root() + L"\\missing");
    std::optional<std::string> noFolder = nowhere.LoadMenus();
    ASSERT_TRUE(noFolder.has_value());
    EXPECT_NE(noFolder->find("QxMenus.ini"), std::string::npos) << *noFolder;

    const Lines unfinished = {L"[M]", L"Short = IS,,C:\\a.exe"};  // the write-back would pad it
    WriteUtf16Lines(FilePath(), unfinished);
    // A read-only file blocks the write-back, yet its menus are still read and its text is left
    // unpadded.
    SetFileAttributesW(FilePath().c_str(), FILE_ATTRIBUTE_READONLY);
    std::optional<std::string> readOnly = menus.LoadMenus();
    // The attribute is reset before any ASSERT can end the test, so that no read-only file is left
    // behind in the temporary folders.
    SetFileAttributesW(FilePath().c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(readOnly.has_value());
    EXPECT_NE(readOnly->find("QxMenus.ini"), std::string::npos) << *readOnly;
    EXPECT_EQ(Describe(menus), (Lines{L"[M]", L"  shortcut 'Short' target=C:\\a.exe params= show=0 dir="}));
    EXPECT_EQ(ReadUtf16Lines(FilePath()), unfinished);
}

TEST_F(MenusFile, FilesInOtherEncodingsKeepEveryMenu) {
    // The second section name is outside ASCII, so guessing the wrong encoding would change it and
    // the model would differ.
    const std::wstring text = L"[Main]\r\nEditor = \"IS\",\"\",\"notepad.exe\"\r\n[\x5DE5\x5177]";
    std::string bigEndian;
    // Builds UTF-16BE by hand: the high byte, then the low byte, of each code unit.
    for (wchar_t c : text) bigEndian += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    const Lines model = {L"[Main]", L"  shortcut 'Editor' target=notepad.exe params= show=0 dir=", L"[\x5DE5\x5177]"};
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-16LE without its mark", qxtest::Utf16Le(text, false)},
        {"UTF-16BE without its mark", bigEndian},
        {"UTF-8 without its mark", qxtest::Utf8(text)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qxtest::WriteBytes(FilePath(), c.bytes);
        menus.LoadMenus();
        EXPECT_EQ(Describe(menus), model);
        // Four lines: two sections, one entry, and the blank line the canonical layout puts
        // between sections.
        EXPECT_EQ(ReadUtf16Lines(FilePath()).size(), 4u) << "written back whole, in the canonical layout";
    }
}

TEST_F(MenusFile, AFileThatGivesNoMenuIsNotWrittenBack) {
    // These bytes contain no section at all.
    const std::string notUnderstood = "\x01\x02 some binary or damaged content \x03";
    qxtest::WriteBytes(FilePath(), notUnderstood);
    // No warning is returned, yet a file that gave no menu is left byte for byte as it was.
    EXPECT_EQ(menus.LoadMenus(), std::nullopt);
    EXPECT_EQ(menus.MenuCount(), 0);
    EXPECT_EQ(qxtest::ReadBytes(FilePath()), notUnderstood);
}

// ---------------------------------------------------------------------------------------
// Saving

TEST_F(MenusFile, SaveWritesTheCanonicalLayout) {
    Load({L"[Main]", L"Editor = \"IS\",\"\",\"notepad.exe\",\"a,b\",1,\"\"", L"Sub = \"IM\",\"\",\"Tools\"",
          L"Docs = \"F\",\"\",\"C:\\docs\"", L"Line = \"S\"", L"", L"[Tools]", L"", L"[*C:\\x]"});
    menus.SaveMenus();
    // In the canonical layout the empty image field is written bare (,,) while other empty texts
    // keep their quotes; a separator gains a trailing comma; one blank line separates sections; a
    // folder menu keeps its asterisk.
    EXPECT_EQ(ReadUtf16Lines(FilePath()), (Lines{
                                              L"[Main]",
                                              L"Editor = \"IS\",,\"notepad.exe\",\"a,b\",1,\"\"",
                                              L"Sub = \"IM\",,\"Tools\"",
                                              L"Docs = \"F\",,\"C:\\docs\"",
                                              L"Line = \"S\",",
                                              L"",
                                              L"[Tools]",
                                              L"",
                                              L"[*C:\\x]",
                                          }));
}

TEST_F(MenusFile, EveryKindComesBackWithItsTextsAndLinks) {
    // A menu constructed with the configuration is added to it in creation order, so main becomes
    // #0 and tools becomes #1.
    auto* main = new TQxMenu(&menus);
    main->Name = L"主菜单";
    auto* tools = new TQxMenu(&menus);
    tools->Name = L"工具";
    auto* editor = AddEntry(main, KindShortcut, L"记事本");
    editor->Target = L"C:\\windows\\notepad.exe";
    // Quotes and a comma inside the parameters must survive the quoting in the file.
    editor->Parameters = L"\"C:\\a, b.txt\" /x";
    editor->WorkingDirectory = L"C:\\";
    editor->ShowMode = 2;
    // "New Menu Item" is also the default entry name, and it comes back unchanged.
    AddEntry(main, KindSeparator, L"New Menu Item");
    auto* link = AddEntry(main, KindSubmenu, L"更多");
    link->Submenu = tools;
    link->SubmenuName = L"工具";
    AddEntry(main, KindFolder, L"文档")->FolderPath = L"C:\\文档";
    EXPECT_EQ(SaveAndReload(), (Lines{
                                   L"[主菜单]",
                                   L"  shortcut '记事本' target=C:\\windows\\notepad.exe params=\"C:\\a, b.txt\" /x show=2 dir=C:\\",
                                   L"  separator 'New Menu Item'",
                                   L"  submenu '更多' submenu=工具 -> #1",
                                   L"  folder '文档' folder=C:\\文档",
                                   L"[工具]",
                               }));
}

TEST_F(MenusFile, LineEndsInTextsBecomeBlanksAndMakeNoPhantomEntries) {
    auto* main = new TQxMenu(&menus);
    main->Name = L"M";
    auto* pasted = AddEntry(main, KindShortcut, L"pasted");
    pasted->Target = L"C:\\a.exe\r\n";
    pasted->Parameters = L"/x\nphantom = \"IS\"";
    pasted->WorkingDirectory = L"C:\\\rw";
    AddEntry(main, KindFolder, L"docs")->FolderPath = L"C:\\docs\r\nmore";
    // Each CR or LF becomes one space, so "\r\n" becomes two spaces. The pasted "phantom = ..."
    // stays inside Parameters instead of becoming a key, and ShowMode keeps its default of 3.
    EXPECT_EQ(SaveAndReload(), (Lines{
                                   L"[M]",
                                   L"  shortcut 'pasted' target=C:\\a.exe   params=/x phantom = \"IS\" show=3 dir=C:\\ w",
                                   L"  folder 'docs' folder=C:\\docs  more",
                               }));
}

// Names the file cannot hold apart get the smallest visible change, and links follow.
TEST_F(MenusFile, SavingNeverMergesOrLosesWhatTheUserMade) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, std::vector<std::wstring>>> menus;  // name, entry names
        Lines reloaded;
    };
    // A duplicate takes " (n)" with the smallest n that no other menu has, so the second "A"
    // becomes "A (3)". Empty menu names become "(1)" and "(2)". A leading '*' and a '=' are
    // swapped for look-alike characters, outer spaces are trimmed, and of two empty entry names
    // only the second becomes "(1)".
    const Case cases[] = {
        {"two separators of one menu",
         {{L"M", {L"New Menu Item", L"New Menu Item"}}},
         {L"[M]", L"  separator 'New Menu Item'", L"  separator 'New Menu Item (2)'"}},
        {"two new menus",
         {{L"New Menu", {L"a"}}, {L"New Menu", {L"b"}}},
         {L"[New Menu]", L"  separator 'a'", L"[New Menu (2)]", L"  separator 'b'"}},
        {"a replacement never takes a name another menu has",
         {{L"A", {}}, {L"A", {}}, {L"A (2)", {}}},
         {L"[A]", L"[A (3)]", L"[A (2)]"}},
        {"an empty menu name, first and later",
         {{L"", {L"x"}}, {L"M", {L"y"}}, {L"", {L"z"}}},
         {L"[(1)]", L"  separator 'x'", L"[M]", L"  separator 'y'", L"[(2)]", L"  separator 'z'"}},
        {"an ordinary menu that would read as a folder menu",
         {{L"*Games", {L"x"}}},
         {L"[\xFF0AGames]", L"  separator 'x'"}},
        {"entry names a key cannot hold",
         {{L"M", {L"a=b", L"  pad  ", L"two\r\nlines", L"", L""}}},
         {L"[M]", L"  separator 'a\xFF1D" L"b'", L"  separator 'pad'", L"  separator 'two  lines'", L"  separator ''",
          L"  separator '(1)'"}},
        {"a line end in a menu name",
         {{L"a\nb", {}}},
         {L"[a b]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty configuration in the shared fixture.
        menus.ClearMenus();
        for (const auto& [name, entries] : c.menus) {
            auto* menu = new TQxMenu(&menus);
            menu->Name = name;
            for (const auto& entry : entries) AddEntry(menu, KindSeparator, entry);
        }
        EXPECT_EQ(SaveAndReload(), c.reloaded);
        // The model shows the names the file holds.
        TQxMenus reloaded(folders.Root());
        reloaded.LoadMenus();
        EXPECT_EQ(Describe(menus), Describe(reloaded));
    }
}

TEST_F(MenusFile, LinksFollowTheMenuTheyOpen) {
    auto* main = new TQxMenu(&menus);
    main->Name = L"Main";
    auto* first = new TQxMenu(&menus);
    first->Name = L"Tools";
    auto* second = new TQxMenu(&menus);
    second->Name = L"Tools";
    auto* renamed = new TQxMenu(&menus);
    renamed->Name = L"Games";
    auto* toFirst = AddEntry(main, KindSubmenu, L"1");
    toFirst->Submenu = first;
    toFirst->SubmenuName = L"Tools";
    auto* toSecond = AddEntry(main, KindSubmenu, L"2");
    toSecond->Submenu = second;
    toSecond->SubmenuName = L"Tools";
    auto* toRenamed = AddEntry(main, KindSubmenu, L"3");
    toRenamed->Submenu = renamed;
    toRenamed->SubmenuName = L"Old Games";  // the menu was renamed after the link was chosen
    auto* dangling = AddEntry(main, KindSubmenu, L"4");
    dangling->SubmenuName = L"Deleted";
    // A link is written from the menu it points to, not from its stored name: the second link
    // follows its menu's new name "Tools (2)", the third writes "Games", and a link without a menu
    // keeps "Deleted" and opens nothing.
    EXPECT_EQ(SaveAndReload(), (Lines{
                                   L"[Main]",
                                   L"  submenu '1' submenu=Tools -> #1",
                                   L"  submenu '2' submenu=Tools (2) -> #2",
                                   L"  submenu '3' submenu=Games -> #3",
                                   L"  submenu '4' submenu=Deleted -> none",
                                   L"[Tools]",
                                   L"[Tools (2)]",
                                   L"[Games]",
                               }));
}

TEST_F(MenusFile, FolderMenusForOneFolderStayApartAndListTheSameFolder) {
    // Three folder menus name one folder; the save has to keep them as three distinct sections.
    qxtest::TempFolder disk;
    qxtest::WriteBytes(disk / L"a.txt", "a");
    for (int i = 0; i < 3; ++i) {
        auto* menu = new TQxMenu(&menus);
        menu->Name = disk.Path();
        menu->FolderPath = disk.Path();  // as the setup dialog makes it
    }
    Lines reloaded = SaveAndReload();
    ASSERT_EQ(reloaded.size(), 3u);
    // They stay apart through the names the file holds: the path as it was, then with "\" added,
    // then with "\.\" added, and all three list the same folder.
    EXPECT_EQ(reloaded[0], L"[" + disk.Path() + L"] folder=" + disk.Path() + L"\\");
    EXPECT_EQ(reloaded[1], L"[" + disk.Path() + L"\\] folder=" + disk.Path() + L"\\");
    EXPECT_EQ(reloaded[2], L"[" + disk.Path() + L"\\.\\] folder=" + disk.Path() + L"\\.\\");
    TQxMenus again(folders.Root());
    again.LoadMenus();
    TQxFolderMenus listings(again);
    for (int m = 0; m < 3; ++m) {
        TQxMenu* menu = again.Menus(m);
        // Listing fills the menu from the folder on disk, where "a.txt" shows as "a".
        listings.List(*menu);
        ASSERT_EQ(menu->ItemCount(), 1) << m;
        EXPECT_EQ(menu->Items(0)->Name, L"a");
    }
}

TEST_F(MenusFile, SaveDropsTransientMenusAndListedEntries) {
    qxtest::TempFolder disk;
    qxtest::WriteBytes(disk / L"a.txt", "a");
    auto* main = new TQxMenu(&menus);
    main->Name = L"Main";
    AddEntry(main, KindFolder, L"Disk")->FolderPath = disk.Path();
    // FolderMenuFor gives a menu that is made for a folder entry and is not saved.
    TQxMenu* transient = menus.FolderMenuFor(*main->Items(0));
    ASSERT_NE(transient, nullptr);
    auto* configured = new TQxMenu(&menus);
    configured->Name = disk.Path() + L"\\";
    configured->FolderPath = disk.Path() + L"\\";
    TQxFolderMenus listings(menus);
    // The listed entry is not saved: the reloaded configured folder menu has no entries.
    listings.List(*configured);
    ASSERT_EQ(configured->ItemCount(), 1);
    EXPECT_EQ(SaveAndReload(), (Lines{L"[Main]", L"  folder 'Disk' folder=" + disk.Path(), L"[" + disk.Path() + L"\\] folder=" + disk.Path() + L"\\"}));
    // The transient menu is gone from memory as well, which leaves Main and the configured folder
    // menu.
    EXPECT_EQ(menus.MenuCount(), 2);
}

TEST_F(MenusFile, DeletedSubmenuKeepsItsNameAndOpensNothing) {
    Load({L"[Main]", L"More = \"IM\",\"\",\"Tools\"", L"[Tools]"});
    ASSERT_EQ(menus.Menus(0)->Items(0)->Submenu, menus.Menus(1));
    // Deleting a menu clears every link pointer to it, while the link keeps its SubmenuName.
    delete menus.Menus(1);
    EXPECT_EQ(menus.Menus(0)->Items(0)->Submenu, nullptr);
    EXPECT_EQ(SaveAndReload(), (Lines{L"[Main]", L"  submenu 'More' submenu=Tools -> none"}));
}

// ---------------------------------------------------------------------------------------
// The model

TEST(Menus, NewObjectsAndOwnership) {
    qxtest::DockletFolders folders;
    TQxMenus menus(folders.Root());
    // The docklet folder is derived from the root passed to the constructor.
    EXPECT_EQ(menus.DockletFolder(), folders.Docklet());
    auto* menu = new TQxMenu(&menus);
    EXPECT_EQ(menu->Name, L"New Menu");
    // A new menu is persistent by default, so a save keeps it.
    EXPECT_EQ(menu->Persistent, 1);
    auto* entry = new TQxMenuItem(menu);
    EXPECT_EQ(entry->Name, L"New Menu Item");
    EXPECT_EQ(entry->Kind, KindSeparator);
    // A new entry is a separator with show mode 3.
    EXPECT_EQ(entry->ShowMode, 3);
    EXPECT_EQ(entry->IndexInMenu(), 0);
    // Deleting an entry takes it out of its menu.
    delete entry;
    EXPECT_EQ(menu->ItemCount(), 0);
    // An entry without a menu has index -1, and neither move succeeds.
    TQxMenuItem loose(nullptr);
    EXPECT_EQ(loose.IndexInMenu(), -1);
    EXPECT_FALSE(loose.MoveUp());
    EXPECT_FALSE(loose.MoveDown());
}

TEST(Menus, MoveUpAndDown) {
    qxtest::DockletFolders folders;
    TQxMenus menus(folders.Root());
    auto* menu = new TQxMenu(&menus);
    for (const wchar_t* name : {L"a", L"b", L"c"}) AddEntry(menu, KindSeparator, name);
    auto order = [&] {
        std::wstring s;
        for (int i = 0; i < menu->ItemCount(); ++i) s += menu->Items(i)->Name;
        return s;
    };
    TQxMenuItem* a = menu->Items(0);
    TQxMenuItem* c = menu->Items(2);
    // The first entry cannot move up and the last cannot move down; both calls return false and
    // leave the order as it was.
    EXPECT_FALSE(a->MoveUp());
    EXPECT_FALSE(c->MoveDown());
    EXPECT_EQ(order(), L"abc");
    // A move swaps the entry with its neighbour, which shifts the indices of both.
    EXPECT_TRUE(a->MoveDown());
    EXPECT_EQ(order(), L"bac");
    EXPECT_TRUE(c->MoveUp());
    EXPECT_EQ(order(), L"bca");
    EXPECT_EQ(a->IndexInMenu(), 2);
}

TEST(Menus, FindDropAndClear) {
    qxtest::DockletFolders folders;
    TQxMenus menus(folders.Root());
    for (const wchar_t* name : {L"One", L"Two", L"one"}) (new TQxMenu(&menus))->Name = name;
    // FindMenu matches names exactly and by case, and it finds "one" at index 2 rather than "One".
    EXPECT_EQ(menus.FindMenu(L"one"), menus.Menus(2));
    EXPECT_EQ(menus.FindMenu(L"TWO"), nullptr);
    menus.Menus(0)->Persistent = 0;
    menus.Menus(2)->Persistent = 0;
    auto* link = AddEntry(menus.Menus(1), KindSubmenu, L"x");
    link->Submenu = menus.Menus(2);
    // Removes every menu whose Persistent is 0 and clears the links that pointed to them.
    menus.DropTransientMenus();
    ASSERT_EQ(menus.MenuCount(), 1);
    EXPECT_EQ(menus.Menus(0)->Name, L"Two");
    EXPECT_EQ(link->Submenu, nullptr);
    menus.ClearMenus();
    EXPECT_EQ(menus.MenuCount(), 0);
}

}  // namespace

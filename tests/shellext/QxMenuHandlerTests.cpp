// The context-menu handler as Explorer drives it: the item and its submenu, the pictures,
// the switches in the registry, the selection, the caches, GetCommandString, and what it
// leaves behind.
#include <gtest/gtest.h>

#include "QxDataObjects.h"
#include "QxImportPatch.h"
#include "QxPictures.h"
#include "QxShellDataObject.h"
#include "QxShellextSandbox.h"
#include "QxSystemObjects.h"
#include "QxTestRegistry.h"

using namespace qxtest;

namespace {

// Text of the item inserted into the host menu; the item holds the submenu.
const std::wstring kItem = L"Dova万能打开器";
const std::wstring kChoose = L"选择程序(&S)...";
// Holds the PopMenu switch, read under HKEY_LOCAL_MACHINE.
const std::wstring kOptionsKey = L"software\\dova\\qx\\options";
// Holds the qxfileupdate signal under HKEY_CURRENT_USER.
const std::wstring kRecordKey = L"SOFTWARE\\dova\\record";

// The success result whose code is the number of ids a build used; three applications give
// Used(5).
HRESULT Used(UINT count) { return MAKE_HRESULT(SEVERITY_SUCCESS, 0, count); }

// 16 x 16: the left half opaque red, the right half fully transparent.
std::string HalfRedIcon() {
    // Rows of 16 pixels as 0xAARRGGBB: columns 0..7 are opaque red and 8..15 are zero, so the
    // alpha can be checked after drawing.
    std::vector<unsigned> pixels(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels[static_cast<size_t>(y * 16 + x)] = x < 8 ? 0xFFFF0000u : 0x00000000u;
    return IconFileBytes(pixels);
}

class QxMenuHandler : public ::testing::Test {
protected:
    // A catalogue listing `names` (ids 1, 2, ...) for ".txt", every one ready.
    void Catalogue(const std::vector<std::wstring>& names, const std::wstring& extension = L".txt") {
        // The list starts with "0" because the first number of an "extinfo" value is never an
        // application.
        std::wstring ids = L"0";
        std::wstring apps;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::wstring id = std::to_wstring(i + 1);
            const std::wstring key = sandbox.AppKey(id);
            ids += L"," + id;
            // appcmd is empty for every application, so icons come from appicon.ico when the test
            // adds one.
            apps += L"app" + id + L"=" + key + L"\r\nappname" + id + L"=" + names[i] + L"\r\nappcmd" + id + L"=\r\n";
            sandbox.AddApp(key, L"1");
        }
        // The applications get ids 1, 2, ... in the order of `names`, which is the order the
        // submenu must show.
        sandbox.WriteCatalogue(L"[extinfo]\r\n" + extension + L"=" + ids + L"\r\n[appinfo]\r\n" + apps);
    }

    ShellextSandbox sandbox;
    TempFolder files;
};

}  // namespace

TEST_F(QxMenuHandler, InsertsItsItemAtTheIndexWithSubmenuBitmapAndCommandIds) {
    Catalogue({L"记事本", L"写字板", L"画图"});
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    BuiltMenu menu = sandbox.BuildFor(handler.Get(), {files / L"a.txt"});

    // Three applications, the separator and the choice use five ids.
    EXPECT_EQ(Used(5), menu.result);
    ASSERT_EQ(4u, menu.hostItems.size());
    EXPECT_EQ(L"Open", menu.hostItems[0].text);
    // The item goes in at index 1, after the host's first item and before its separator.
    const qx::MenuItemView& item = menu.hostItems[1];
    EXPECT_EQ(kItem, item.text);
    ASSERT_NE(nullptr, item.submenu);
    // No check-mark bitmaps are set; the item's picture is checked apart, as a DIB section.
    EXPECT_EQ(nullptr, item.checkedBitmap);
    EXPECT_EQ(nullptr, item.uncheckedBitmap);
    DibPicture picture = ReadDibSection(menu.hostPictures[1]);
    ASSERT_EQ(16, picture.pixels.width);
    ASSERT_EQ(16, picture.pixels.height);
    EXPECT_EQ(0xFF2B6CD8u, picture.pixels.At(1, 1)) << "the tile of the DLL's bitmap 203, opaque";
    EXPECT_TRUE(menu.hostItems[2].separator);

    // Ids are consecutive from the build's first id, and the separator takes one too (1003).
    const UINT ids[] = {1000, 1001, 1002, 1003, 1004};
    ASSERT_EQ(5u, menu.submenuItems.size());
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ids[i], menu.submenuItems[i].id) << i;
    EXPECT_TRUE(menu.submenuItems[3].separator);
    EXPECT_EQ(nullptr, menu.submenuPictures[4]) << "no picture beside the choice";
}

TEST_F(QxMenuHandler, WithoutApplicationsTheChoiceHasOffsetZero) {
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    // No catalogue file exists, yet the choice is still offered at offset 0.
    BuiltMenu menu = sandbox.BuildFor(handler.Get(), {files / L"a.txt"});  // no catalogue at all
    EXPECT_EQ(Used(1), menu.result);
    ASSERT_EQ(1u, menu.submenuItems.size());
    EXPECT_EQ(kChoose, menu.submenuItems[0].text);
    EXPECT_EQ(1000u, menu.submenuItems[0].id);
}

// The icon file is the application's own: appcmd names it in the application's folder.
TEST_F(QxMenuHandler, EntryPicturesComeFromTheApplicationsIconFiles) {
    // Each case rebuilds the same application: appcmd alone decides which icon file name is looked
    // up.
    struct Case {
        const char* title;
        std::wstring appcmd;
        std::wstring iconFile;
        bool pictured;
    } cases[] = {
        {"appicon.ico without appcmd", L"", L"appicon.ico", true},
        {"an icon named by appcmd", L"tool", L"tool.ico", true},
        {"appcmd names a file that is not there", L"tool", L"appicon.ico", false},
        {"appcmd that leaves the folder, even to come back", L"x\\..\\appicon", L"appicon.ico", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::wstring key = sandbox.AppKey(L"pictured");
        // The folder is removed, so no icon file left by an earlier case can be found.
        DeleteTree(sandbox.AppFolder(key));
        sandbox.AddApp(key, L"1", c.iconFile, HalfRedIcon());
        sandbox.WriteCatalogue(L"[extinfo]\r\n.txt=0,1\r\n[appinfo]\r\napp1=" + key + L"\r\nappname1=Pictured\r\nappcmd1=" +
                               c.appcmd + L"\r\n");
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        BuiltMenu menu = sandbox.BuildFor(handler.Get(), {files / L"a.txt"});
        ASSERT_EQ(3u, menu.submenuItems.size());
        // A missing or refused icon file leaves the entry listed, with no picture.
        if (!c.pictured) {
            EXPECT_EQ(nullptr, menu.submenuPictures[0]);
            continue;
        }
        DibPicture picture = ReadDibSection(menu.submenuPictures[0]);
        ASSERT_EQ(16, picture.pixels.width);
        // Column 2 lies in the red half and column 12 in the transparent half, so both color and
        // alpha survive the drawing.
        EXPECT_EQ(0xFFFF0000u, picture.pixels.At(2, 8));
        EXPECT_EQ(0u, picture.pixels.At(12, 8));
    }
}

// The companion is a 32-bit program: its switch lives in the 32-bit view of HKLM\Software,
// which both builds read.
TEST_F(QxMenuHandler, PopMenuZeroAsNumberInTheCompanionsViewHidesTheItem) {
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    // Only a 64-bit process or a 32-bit one on 64-bit Windows has separate 32- and 64-bit views;
    // elsewhere both flags name one key, so REG_DWORD 0 in the 64-bit view hides the item too.
    const bool twoViews = sizeof(void*) == 8 || wow64;
    struct Case {
        const char* title;
        REGSAM view;
        DWORD type;  // REG_NONE: no value
        std::wstring text;
        DWORD number;
        bool shown;
    } cases[] = {
        {"a key without the value", KEY_WOW64_32KEY, REG_NONE, L"", 0, true},
        {"REG_DWORD 0", KEY_WOW64_32KEY, REG_DWORD, L"", 0, false},
        {"REG_DWORD 1", KEY_WOW64_32KEY, REG_DWORD, L"", 1, true},
        {"REG_DWORD 2", KEY_WOW64_32KEY, REG_DWORD, L"", 2, true},
        {"REG_SZ 0", KEY_WOW64_32KEY, REG_SZ, L"0", 0, true},
        {"REG_DWORD 0 in the 64-bit view only", KEY_WOW64_64KEY, REG_DWORD, L"", 0, twoViews},
    };
    Catalogue({L"Editor"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // In both views a sibling value keeps the key present while PopMenu is deleted, so each
        // case starts from a key without the value.
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            WriteRegistryString(HKEY_LOCAL_MACHINE, kOptionsKey, L"Other", L"the key without the value", view);
            DeleteRegistryValue(HKEY_LOCAL_MACHINE, kOptionsKey, L"PopMenu", view);
        }
        if (c.type == REG_DWORD) WriteRegistryDword(HKEY_LOCAL_MACHINE, kOptionsKey, L"PopMenu", c.number, c.view);
        if (c.type == REG_SZ) WriteRegistryString(HKEY_LOCAL_MACHINE, kOptionsKey, L"PopMenu", c.text, c.view);
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        BuiltMenu menu = sandbox.BuildFor(handler.Get(), {files / L"a.txt"});
        // A hidden item adds nothing: no ids are used and the host keeps its three items.
        EXPECT_EQ(c.shown ? Used(3) : Used(0), menu.result);
        EXPECT_EQ(c.shown ? 4u : 3u, menu.hostItems.size());
    }
    // Removing the whole options key in both views covers the last state, no key at all.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        qx::TRegKey parent;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"software\\dova\\qx", 0, KEY_ALL_ACCESS | view, parent.Put()) ==
            ERROR_SUCCESS)
            RegDeleteTreeW(parent.Get(), L"options");
    }
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    EXPECT_EQ(Used(3), sandbox.BuildFor(handler.Get(), {files / L"a.txt"}).result) << "no key at all";
}

// A host grants a range of ids; ids past it are other handlers' commands.
TEST_F(QxMenuHandler, TheSubmenuIsAddedOnlyWhenAllItsIdsFitTheHostsRange) {
    // Three applications, a separator and the choice need the five ids 1000..1004.
    Catalogue({L"One", L"Two", L"Three"});  // five ids from 1000
    qx::TComPtr<IDataObject> data;
    *data.Put() = MakeDropDataObject(DropFilesBlock({files / L"a.txt"}));
    struct Case {
        const char* title;
        UINT last;
        bool added;
    } cases[] = {
        {"the exact range", 1004, true},
        {"one id short", 1003, false},
        {"a single id", 1000, false},
        {"a last id below the first", 999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        // The host's range is first and last id, both included: 1000 to 1004 holds exactly five.
        BuiltMenu menu = sandbox.Build(handler.Get(), data.Get(), CMF_NORMAL, 1000, c.last);
        EXPECT_EQ(c.added ? Used(5) : Used(0), menu.result);
        EXPECT_EQ(c.added ? 4u : 3u, menu.hostItems.size());
        // Even a refused build must not use an id past the host's last one.
        for (const qx::MenuItemView& item : menu.submenuItems) EXPECT_LE(item.id, c.last);
    }
    sandbox.WriteCatalogue(L"");
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    // An empty catalogue leaves the choice alone, so one id (1000..1000) is enough.
    EXPECT_EQ(Used(1), sandbox.Build(handler.Get(), data.Get(), CMF_NORMAL, 1000, 1000).result)
        << "the choice alone needs one id";
}

// A default-only build adds nothing and reads nothing, the update signal included.
TEST_F(QxMenuHandler, DefaultOnlyMenusGetNothingAndNothingIsRead) {
    Catalogue({L"Editor"});
    WriteRegistryDword(HKEY_CURRENT_USER, kRecordKey, L"qxfileupdate", 1);
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    for (UINT flags : {CMF_DEFAULTONLY, CMF_DEFAULTONLY | CMF_EXPLORE | CMF_CANRENAME}) {
        BuiltMenu menu = sandbox.BuildFor(handler.Get(), {files / L"a.txt"}, flags);
        EXPECT_EQ(Used(0), menu.result);
        EXPECT_EQ(3u, menu.hostItems.size());
    }
    RegistryValue signal;
    ASSERT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kRecordKey, L"qxfileupdate", signal));
    // A read signal is reset to 0, so the 1 still there proves it was not read.
    EXPECT_EQ(1u, *reinterpret_cast<const DWORD*>(signal.data.data())) << "the update signal was not even read";

    // The same object builds normally once CMF_DEFAULTONLY is gone; CMF_EXPLORE alone does not
    // suppress it.
    EXPECT_EQ(Used(3), sandbox.BuildFor(handler.Get(), {files / L"a.txt"}, CMF_EXPLORE).result);
}

// A live object keeps the catalogue it read until the signal is exactly REG_DWORD 1; that signal
// makes it read again and is reset to REG_DWORD 0.
TEST_F(QxMenuHandler, UpdateSignalMakesALiveObjectReadTheCatalogueAgain) {
    Catalogue({L"Old name"});
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    ASSERT_EQ(L"Old name", sandbox.BuildFor(handler.Get(), {files / L"a.txt"}).SubmenuTexts().front());
    Catalogue({L"New name"});
    EXPECT_EQ(L"Old name", sandbox.BuildFor(handler.Get(), {files / L"a.txt"}).SubmenuTexts().front())
        << "a live object keeps what it has read";

    struct Case {
        const char* title;
        DWORD type;
        DWORD number;
    } ignored[] = {{"REG_SZ 1", REG_SZ, 1}, {"REG_DWORD 2", REG_DWORD, 2}, {"REG_DWORD 0", REG_DWORD, 0}};
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.title);
        if (c.type == REG_SZ)
            WriteRegistryString(HKEY_CURRENT_USER, kRecordKey, L"qxfileupdate", L"1");
        else
            WriteRegistryDword(HKEY_CURRENT_USER, kRecordKey, L"qxfileupdate", c.number);
        // The snapshot proves an ignored signal is neither reset nor deleted.
        const auto before = RegistrySnapshot(HKEY_CURRENT_USER, kRecordKey);
        EXPECT_EQ(L"Old name", sandbox.BuildFor(handler.Get(), {files / L"a.txt"}).SubmenuTexts().front());
        EXPECT_EQ(before, RegistrySnapshot(HKEY_CURRENT_USER, kRecordKey)) << "the registry is left untouched";
    }

    WriteRegistryDword(HKEY_CURRENT_USER, kRecordKey, L"qxfileupdate", 1);
    EXPECT_EQ(L"New name", sandbox.BuildFor(handler.Get(), {files / L"a.txt"}).SubmenuTexts().front());
    RegistryValue signal;
    ASSERT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kRecordKey, L"qxfileupdate", signal));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), signal.type);
    EXPECT_EQ(0u, *reinterpret_cast<const DWORD*>(signal.data.data()));
}

// Application 6 has no name at the first build, so its id is left out of the list this object
// caches for ".txt".
TEST_F(QxMenuHandler, CataloguedListsAreCachedPerObjectWithDroppedIdsLeftOut) {
    const std::wstring five = sandbox.AppKey(L"5"), six = sandbox.AppKey(L"6"), seven = sandbox.AppKey(L"7");
    for (const std::wstring& key : {five, six, seven}) sandbox.AddApp(key, L"1");
    const std::wstring head = L"[extinfo]\r\n.txt=1,5,6,7\r\n[appinfo]\r\napp5=" + five + L"\r\nappname5=Five\r\napp6=" +
                              six + L"\r\napp7=" + seven + L"\r\nappname7=Seven\r\n";
    sandbox.WriteCatalogue(head);
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    EXPECT_EQ((std::vector<std::wstring>{L"Five", L"Seven", L"-", kChoose}),
              sandbox.BuildFor(handler.Get(), {files / L"a.txt"}).SubmenuTexts());

    // Naming application 6 now changes nothing for this object, because its cached list no longer
    // holds id 6.
    sandbox.WriteCatalogue(head + L"appname6=Six\r\n");
    EXPECT_EQ((std::vector<std::wstring>{L"Five", L"Seven", L"-", kChoose}),
              sandbox.BuildFor(handler.Get(), {files / L"a.txt"}).SubmenuTexts())
        << "the dropped id is no longer in the cached list";
    // A new object reads the catalogue anew and lists all three.
    qx::TComPtr<IContextMenu> fresh = sandbox.NewHandler();
    EXPECT_EQ((std::vector<std::wstring>{L"Five", L"Six", L"Seven", L"-", kChoose}),
              sandbox.BuildFor(fresh.Get(), {files / L"a.txt"}).SubmenuTexts());

    // An extension without an entry is not cached: it is read again at the next build.
    EXPECT_EQ(std::vector<std::wstring>{kChoose}, sandbox.BuildFor(handler.Get(), {files / L"a.log"}).SubmenuTexts());
    // The catalogue gains a ".log" line and keeps the rest of head from ".txt" on, with
    // application 6 named.
    sandbox.WriteCatalogue(L"[extinfo]\r\n.log=1,5\r\n" + head.substr(head.find(L".txt")) + L"appname6=Six\r\n");
    EXPECT_EQ((std::vector<std::wstring>{L"Five", L"-", kChoose}),
              sandbox.BuildFor(handler.Get(), {files / L"a.log"}).SubmenuTexts());
}

TEST_F(QxMenuHandler, ASecondBuildOnTheSameObjectShowsNoEarlierEntries) {
    Catalogue({L"One", L"Two"});
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    BuiltMenu first = sandbox.BuildFor(handler.Get(), {files / L"a.txt"});
    // A second build on one object shows the same entries once, not appended to the first.
    BuiltMenu second = sandbox.BuildFor(handler.Get(), {files / L"a.txt"});
    EXPECT_EQ(first.SubmenuTexts(), second.SubmenuTexts());
    EXPECT_EQ(Used(4), second.result);
    // A different extension on the same object gets its own list; ".doc" has none, so only the
    // choice is shown.
    BuiltMenu other = sandbox.BuildFor(handler.Get(), {files / L"a.doc"});
    EXPECT_EQ(std::vector<std::wstring>{kChoose}, other.SubmenuTexts());
    EXPECT_EQ(Used(1), other.result);
}

TEST_F(QxMenuHandler, SelectionsWithoutAnExtensionGetNothing) {
    Catalogue({L"Editor"});
    struct Case {
        const char* title;
        IDataObject* data;
    } cases[] = {
        {"no data object (a folder background)", nullptr},
        {"a data object without a drop-file list", MakeEmptyDataObject()},
        {"an empty list", MakeDropDataObject(DropFilesBlock({}))},
        {"a drive root", MakeDropDataObject(DropFilesBlock({L"C:\\"}))},
        {"a file without a dot", MakeDropDataObject(DropFilesBlock({files / L"README"}))},
        {"a dot only in a parent folder", MakeDropDataObject(DropFilesBlock({files / L"my.txt\\README"}))},
        {"the last file has no extension", MakeDropDataObject(DropFilesBlock({files / L"a.txt", files / L"Makefile"}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        qx::TComPtr<IDataObject> data;
        *data.Put() = c.data;
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        BuiltMenu menu = sandbox.Build(handler.Get(), data.Get());
        EXPECT_EQ(Used(0), menu.result);
        EXPECT_EQ(3u, menu.hostItems.size());
    }
}

TEST_F(QxMenuHandler, TheLastItemOfTheShellsSelectionDecides) {
    // The apartment lives for the whole test, around the shell data objects made below.
    ComApartment apartment;
    const std::wstring txtKey = sandbox.AppKey(L"1"), docKey = sandbox.AppKey(L"2");
    sandbox.AddApp(txtKey, L"1");
    sandbox.AddApp(docKey, L"1");
    sandbox.WriteCatalogue(L"[extinfo]\r\n.txt=0,1\r\n.doc=0,2\r\n.docs=0,1,2\r\n[appinfo]\r\napp1=" + txtKey +
                           L"\r\nappname1=Text\r\napp2=" + docKey + L"\r\nappname2=Document\r\n");
    // Real files and folders are made, because the selection is built through the shell from these
    // paths.
    const std::wstring text = MakeFile(files, L"a.txt"), document = MakeFile(files, L"b.doc");
    MakeFolders(files / L"my.docs");
    MakeFolders(files / L"plain");
    struct Case {
        const char* title;
        std::vector<std::wstring> selection;
        std::vector<std::wstring> expected;  // empty: no item
    } cases[] = {
        {"a text file", {text}, {L"Text", L"-", kChoose}},
        {"a text file, then a document", {text, document}, {L"Document", L"-", kChoose}},
        {"a document, then a text file", {document, text}, {L"Text", L"-", kChoose}},
        {"a folder with a dot", {files / L"my.docs"}, {L"Text", L"Document", L"-", kChoose}},
        {"a folder without one", {files / L"plain"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        qx::TComPtr<IDataObject> data = qx::ShellDataObject(c.selection);
        ASSERT_TRUE(data);
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        BuiltMenu menu = sandbox.Build(handler.Get(), data.Get());
        EXPECT_EQ(c.expected, menu.SubmenuTexts());
        EXPECT_EQ(c.expected.empty() ? 3u : 4u, menu.hostItems.size());
    }
}

// Only offsets 0 and 1 answer, always with "qxmenu"; ANSI verbs and ANSI validation are refused.
TEST_F(QxMenuHandler, CommandStringsAreTheWordQxmenuForEveryCommand) {
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    struct Case {
        const char* title;
        UINT_PTR offset;
        UINT type;
        UINT size;
        HRESULT result;
        std::wstring text;
    } cases[] = {
        {"Unicode verb, offset 0", 0, GCS_VERBW, 64, S_OK, L"qxmenu"},
        {"Unicode verb, offset 1", 1, GCS_VERBW, 64, S_OK, L"qxmenu"},
        {"Unicode help text", 1, GCS_HELPTEXTW, 64, S_OK, L"qxmenu"},
        {"ANSI help text", 0, GCS_HELPTEXTA, 64, S_OK, L"qxmenu"},
        {"Unicode validation", 0, GCS_VALIDATEW, 64, S_OK, L"qxmenu"},
        {"a short buffer", 0, GCS_VERBW, 3, S_OK, L"qx"},
        {"ANSI verb", 0, GCS_VERBA, 64, E_INVALIDARG, L""},
        {"ANSI validation", 1, GCS_VALIDATEA, 64, E_INVALIDARG, L""},
        {"offset 2", 2, GCS_VERBW, 64, E_INVALIDARG, L""},
        {"a large offset", 0x10000, GCS_HELPTEXTW, 64, E_INVALIDARG, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        wchar_t buffer[64] = {};
        EXPECT_EQ(c.result, handler->GetCommandString(c.offset, c.type, nullptr, reinterpret_cast<CHAR*>(buffer), c.size));
        // For ANSI types the buffer holds bytes, widened one by one for comparison, which works
        // because the expected text is ASCII.
        std::wstring text = (c.type & GCS_UNICODE) ? std::wstring(buffer)
                                                   : [&] {
                                                         std::string narrow(reinterpret_cast<const char*>(buffer));
                                                         return std::wstring(narrow.begin(), narrow.end());
                                                     }();
        EXPECT_EQ(c.text, text);
    }
    // Validation needs no buffer and still succeeds.
    EXPECT_EQ(S_OK, handler->GetCommandString(0, GCS_VALIDATEW, nullptr, nullptr, 0)) << "no buffer to fill";

    // A built menu with more commands answers for the same two offsets only.
    Catalogue({L"One", L"Two", L"Three"});
    ASSERT_EQ(Used(5), sandbox.BuildFor(handler.Get(), {files / L"a.txt"}).result);
    // After a build using five ids, offsets 2..5 are still refused: the answer does not follow the
    // menu's size.
    for (UINT_PTR offset = 0; offset < 6; ++offset) {
        SCOPED_TRACE(offset);
        wchar_t buffer[64] = {};
        EXPECT_EQ(offset < 2 ? S_OK : E_INVALIDARG,
                  handler->GetCommandString(offset, GCS_HELPTEXTW, nullptr, reinterpret_cast<CHAR*>(buffer), 64));
        EXPECT_EQ(offset < 2 ? L"qxmenu" : L"", std::wstring(buffer));
    }
}

// The catalogue is written by other programs: an application key must stay a folder name
// under the applications folder and one quoted argument of the opener.
TEST_F(QxMenuHandler, KeysThatAreNoPlainFolderNamesAreNotListed) {
    // A ready application whose key is always listed, next to the odd key under test.
    const std::wstring ready = sandbox.AppKey(L"ready");
    sandbox.AddApp(ready, L"1");
    // Several of them would reach the ready application's folder if taken as paths.
    const std::wstring keys[] = {
        L"", L".", L"..", L"..\\apps\\" + ready, L"x\\..\\" + ready, L"x/../" + ready, ready + L"\\",
        ready + L".", L"\"" + ready + L" \"", ready + L":x", ready + L"*", ready + L"?", ready + L"\"x", ready + L"<",
        ready + L">", ready + L"|", ready + L"\x01x", L"a\tb",
        // Devices, whatever follows a dot.
        L"CON", L"prn", L"Aux", L"NUL", L"nul.txt", L"COM1", L"com0", L"LPT9", L"lpt1.x.y", L"CONIN$", L"conout$.ico",
        L"NUL .txt", L"COM\u00B9",
    };
    for (const std::wstring& key : keys) {
        SCOPED_TRACE(Utf8(key));
        // Application 1 is the ready one, application 2 carries the odd key; a new handler per key
        // keeps no cached list in play.
        sandbox.WriteCatalogue(L"[extinfo]\r\n.txt=0,1,2\r\n[appinfo]\r\napp1=" + ready + L"\r\nappname1=Ready\r\napp2=" + key +
                               L"\r\nappname2=Odd\r\n");
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        EXPECT_EQ((std::vector<std::wstring>{L"Ready", L"-", kChoose}),
                  sandbox.BuildFor(handler.Get(), {files / L"a.txt"}).SubmenuTexts());
    }
}

namespace {

using CreateFileFunction = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
// The replacement is a plain function with no context, so its state lives in globals.
CreateFileFunction g_realCreateFile = nullptr;
std::vector<std::wstring> g_devicePaths;  // icon paths that name a device
std::vector<std::wstring> g_openedDevices;

// Case-insensitive suffix test; a shorter text never matches.
bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && _wcsicmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

// Opening a device could wait for ever (the console): such a call is refused and recorded.
HANDLE WINAPI RefusingDevices(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                              DWORD flags, HANDLE model) {
    // A name ending in a device's "\name.ico" is refused and recorded instead of opened.
    for (const std::wstring& device : g_devicePaths)
        if (name && EndsWith(name, device)) {
            g_openedDevices.push_back(name);
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
    // Every other name goes to the real CreateFileW.
    return g_realCreateFile(name, access, share, security, disposition, flags, model);
}

}  // namespace

// Icon names are file names the catalogue's writer chose: one that names a device (the
// console, a port) is no picture, and the menu is built without touching it.
TEST_F(QxMenuHandler, IconNamesThatAreDevicesAreNeverOpened) {
    const std::vector<std::wstring> devices = {L"con", L"NUL", L"Aux", L"prn", L"COM1", L"lpt1.x", L"CONIN$", L"conout$"};
    std::wstring ids = L"0";
    std::wstring apps;
    std::vector<std::wstring> expected;
    auto addApp = [&](const std::wstring& appcmd, const std::string& iconBytes) {
        const std::wstring id = std::to_wstring(expected.size() + 1);
        const std::wstring key = sandbox.AppKey(id);
        sandbox.AddApp(key, L"1", iconBytes.empty() ? L"" : appcmd + L".ico", iconBytes);
        ids += L"," + id;
        apps += L"app" + id + L"=" + key + L"\r\nappname" + id + L"=App " + id + L"\r\nappcmd" + id + L"=" + appcmd + L"\r\n";
        expected.push_back(L"App " + id);
    };
    g_devicePaths.clear();
    g_openedDevices.clear();
    for (const std::wstring& device : devices) {
        // The leading backslash makes only a whole file name equal to the device name match.
        g_devicePaths.push_back(L"\\" + device + L".ico");
        // No icon file is made for these, so a picture could only come from opening the device.
        addApp(device, "");  // no file is made: the name is a device in every folder
    }
    // COM10 is no device name, so its icon file is real and must be drawn.
    addApp(L"COM10", BitmapFileBytes(16, 16, 0x0000FF));  // only looks like one
    sandbox.WriteCatalogue(L"[extinfo]\r\n.txt=" + ids + L"\r\n[appinfo]\r\n" + apps);
    expected.push_back(L"-");
    expected.push_back(kChoose);

    // The DLL's import of CreateFileW is redirected to RefusingDevices for this test; the original
    // is kept for forwarding before any build.
    ImportPatch spy(sandbox.Module(), "kernel32.dll", "CreateFileW", reinterpret_cast<void*>(&RefusingDevices));
    ASSERT_TRUE(spy.Patched());
    g_realCreateFile = reinterpret_cast<CreateFileFunction>(spy.Original());
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    BuiltMenu menu = sandbox.BuildFor(handler.Get(), {files / L"a.txt"});

    EXPECT_EQ(expected, menu.SubmenuTexts()) << "the applications are listed, without pictures";
    // Each recorded open of a device fails the test on its own line.
    for (const std::wstring& opened : g_openedDevices) ADD_FAILURE() << "opened " << Utf8(opened);
    ASSERT_EQ(expected.size(), menu.submenuItems.size());
    for (size_t i = 0; i < devices.size(); ++i) EXPECT_EQ(nullptr, menu.submenuPictures[i]) << i;
    // The entry after the devices is COM10, the one real icon file.
    EXPECT_NE(nullptr, menu.submenuPictures[devices.size()]) << "COM10.ico is a file";
}

// Explorer makes an object for every context menu: each must give back every bitmap, icon,
// menu and reference it made, or Explorer runs out of GDI objects.
TEST_F(QxMenuHandler, MenusWithIconsLeaveNoObjectsBehind) {
    // Catalogue marks each application ready; the AddApp calls after it add icons, the third one
    // bitmap bytes under an .ico name.
    std::vector<std::wstring> names = {L"One", L"Two", L"Three"};
    Catalogue(names);
    sandbox.AddApp(sandbox.AppKey(L"1"), L"1", L"appicon.ico", HalfRedIcon());
    sandbox.AddApp(sandbox.AppKey(L"2"), L"1", L"appicon.ico", HalfRedIcon());
    sandbox.AddApp(sandbox.AppKey(L"3"), L"1", L"appicon.ico", BitmapFileBytes(16, 16, 0x0000FF));
    qx::TComPtr<IDataObject> data;
    *data.Put() = MakeDropDataObject(DropFilesBlock({files / L"a.txt"}));
    // Each call makes, builds twice and releases one handler, as Explorer does per menu.
    auto buildOnce = [&] {
        qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
        BuiltMenu menu = sandbox.Build(handler.Get(), data.Get());
        ASSERT_EQ(Used(5), menu.result);
        for (size_t i = 0; i < 3; ++i) ASSERT_NE(nullptr, menu.submenuPictures[i]);
        BuiltMenu again = sandbox.Build(handler.Get(), data.Get());  // a second build on the same object
        ASSERT_EQ(Used(5), again.result);
    };
    // A first round lets the system's caches fill, so later counts measure only the handler.
    buildOnce();  // the system's own caches fill on first use
    ASSERT_TRUE(GdiObjectCountIsLive());
    const size_t gdi = GdiObjectCount(), user = UserObjectCount();
    for (int i = 0; i < 40; ++i) {
        buildOnce();
        // An ASSERT inside the lambda leaves only the lambda, so the loop checks for a fatal
        // failure itself.
        if (HasFatalFailure()) return;
    }
    // Forty rounds must leave GDI and USER counts exactly as before: every bitmap, icon and menu
    // was freed.
    EXPECT_EQ(gdi, GdiObjectCount());
    EXPECT_EQ(user, UserObjectCount());
    // S_OK means no object or lock of the DLL is still alive.
    EXPECT_EQ(S_OK, sandbox.CanUnloadNow());
}

// An object may be asked for its menu again (Explorer does for the default verb and for
// menus rebuilt while shown): it draws each icon file once.
TEST_F(QxMenuHandler, AnObjectBuiltAgainMakesNoNewPictures) {
    Catalogue({L"One", L"Two", L"Three"});
    for (const wchar_t* id : {L"1", L"2", L"3"}) sandbox.AddApp(sandbox.AppKey(id), L"1", L"appicon.ico", HalfRedIcon());
    qx::TComPtr<IDataObject> data;
    *data.Put() = MakeDropDataObject(DropFilesBlock({files / L"a.txt"}));
    qx::TComPtr<IContextMenu> handler = sandbox.NewHandler();
    // Two builds first, so the count is taken after the object has drawn its pictures once.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(Used(5), sandbox.Build(handler.Get(), data.Get()).result);
    ASSERT_TRUE(GdiObjectCountIsLive());
    const size_t gdi = GdiObjectCount();
    // Forty-eight more builds on the same object must still show pictures without raising the GDI
    // count.
    for (int i = 2; i < 50; ++i) {
        BuiltMenu menu = sandbox.Build(handler.Get(), data.Get());
        ASSERT_EQ(Used(5), menu.result);
        ASSERT_NE(nullptr, menu.submenuPictures[2]);
    }
    EXPECT_EQ(gdi, GdiObjectCount());
}

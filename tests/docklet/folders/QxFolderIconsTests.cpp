// The icons of folder listings: looked up away from the listing's thread, one lookup per type
// for types whose files share an icon, the same icons a lookup per file gives, and kept for
// the next listing of entries that did not change.
#include "QxFolderIcons.h"
#include "QxFolderMenus.h"
#include "QxGdiPlus.h"
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenus.h"
#include "QxPictures.h"
#include "QxShellLookupGate.h"
#include "QxTempFiles.h"
#include "QxWindowDriver.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::wstring SystemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = L"";
    GetWindowsDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

// A 16 x 16 icon file of one colour.
void WriteIconFile(const std::wstring& path, unsigned argb) {
    qxtest::WriteBytes(path, qxtest::IconFileBytes(std::vector<unsigned>(256, argb)));
}

size_t CountEndingWith(const std::vector<std::wstring>& paths, const std::wstring& end) {
    return static_cast<size_t>(std::count_if(paths.begin(), paths.end(), [&](const std::wstring& path) {
        return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
    }));
}

class FolderIcons : public ::testing::Test {
protected:
    FolderIcons() {
        QxGdiPlusEnsureStarted();
        menus.Engine().ImageSize = 16;
    }
    TQxMenu* Listed() {
        auto* menu = new TQxMenu(&menus);
        menu->FolderPath = disk.Path() + L"\\";
        folderMenus.List(*menu);
        return menu;
    }
    // Generous: the first shell icons of a 32-bit process under emulation on a loaded machine take long.
    bool Settle() { return folderMenus.Icons().Settle(60000); }
    static std::wstring PathOf(const TQxMenuItem& entry) {
        return entry.Kind == KindFolder ? entry.FolderPath.substr(0, entry.FolderPath.size() - 1) : entry.Target;
    }

    qxtest::DockletFolders folders;
    TQxMenus menus{folders.Root()};
    TQxFolderMenus folderMenus{menus};
    qxtest::TempFolder disk;
};

TEST_F(FolderIcons, EachRowEndsWithTheIconALookupOfItsOwnFileGives) {
    qxtest::MakeFolders(disk / L"sub");
    qxtest::MakeFolders(disk / L"my.folder");
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"C.TXT", L"notes", L"x.qxz", L"y.qxz", L"page.htm", L"pic.bmp"})
        qxtest::WriteBytes(disk / name, "x");
    WriteIconFile(disk / L"red.ico", 0xFFFF0000);
    WriteIconFile(disk / L"blue.ico", 0xFF0000FF);
    for (const wchar_t* program : {L"notepad.exe", L"regedit.exe"})
        ASSERT_TRUE(CopyFileW(SystemProgram(program).c_str(), (disk / program).c_str(), FALSE));
    qxtest::WriteShortcut(disk / L"to notepad.lnk", disk / L"notepad.exe");
    qxtest::WriteShortcut(disk / L"to red.lnk", disk / L"red.ico");

    TQxMenu* menu = Listed();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(menu->ItemCount(), 17);
    for (int i = 0; i < menu->ItemCount(); ++i) {
        const TQxMenuItem& entry = *menu->Items(i);
        if (entry.Kind == KindSeparator) continue;
        const std::wstring path = PathOf(entry);
        SCOPED_TRACE(qx::Narrow(path));
        SHFILEINFOW info{};
        ASSERT_NE(SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_OPENICON | SHGFI_TYPENAME), 0u);
        ASSERT_NE(entry.Image, nullptr);
        // A program or icon file the shell answers with an icon that is not the file's own
        // (Wine's shell gives them all its page) shows the file's own first icon.
        SHFILEINFOW location{};
        SHGetFileInfoW(path.c_str(), 0, &location, sizeof location, SHGFI_ICONLOCATION);
        // A shortcut's is the icon of what it points to.
        std::wstring source = path;
        if (CountEndingWith({path}, L"to notepad.lnk")) source = disk / L"notepad.exe";
        if (CountEndingWith({path}, L"to red.lnk")) source = disk / L"red.ico";
        const bool holdsIcons = CountEndingWith({source}, L".ico") + CountEndingWith({source}, L".exe") != 0;
        if (holdsIcons && CompareStringOrdinal(location.szDisplayName, -1, source.c_str(), -1, TRUE) != CSTR_EQUAL) {
            std::wstring key = source + L",0";
            CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
            EXPECT_EQ(entry.Image->FilePath, key);
            EXPECT_EQ(entry.Image->IconIndex, -1) << "found by no lookup of an index";
        } else {
            EXPECT_EQ(entry.Image->IconIndex, info.iIcon);
            EXPECT_EQ(entry.Image, menus.ShellIconImage(info.iIcon));
        }
        // Each icon file shows its own picture, whichever way it came.
        const unsigned centre = qxtest::PremultipliedPixels(entry.Image->Bitmap()).At(8, 8);
        if (CountEndingWith({source}, L"red.ico")) {
            EXPECT_EQ(centre, 0xFFFF0000u);
        }
        if (CountEndingWith({path}, L"blue.ico")) {
            EXPECT_EQ(centre, 0xFF0000FFu);
        }
        // The caption as a lookup of the file's own type name makes it.
        std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
        size_t dot = name.find_last_of(L'.');
        if (info.szTypeName[0] && dot != std::wstring::npos && dot > 0) name.erase(dot);
        EXPECT_EQ(entry.Name, ShortenName(name));
    }
}

TEST_F(FolderIcons, FilesOfATypeWithOneIconShareOneLookupAndTheOthersHaveOneEach) {
    qxtest::MakeFolders(disk / L"one");
    qxtest::MakeFolders(disk / L"two");
    for (int i = 0; i < 30; ++i) qxtest::WriteBytes(disk / (L"file " + std::to_wstring(i) + L".txt"), "x");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(CopyFileW(SystemProgram(L"notepad.exe").c_str(), (disk / (L"p" + std::to_wstring(i) + L".exe")).c_str(), FALSE));
        WriteIconFile(disk / (L"i" + std::to_wstring(i) + L".ico"), 0xFF00FF00u + static_cast<unsigned>(i));
    }
    qxtest::ShellLookupGate gate;
    ASSERT_TRUE(gate.Patched());
    TQxMenu* menu = Listed();
    ASSERT_TRUE(Settle());
    const std::vector<std::wstring> asked = gate.IndexLookups();
    EXPECT_EQ(CountEndingWith(asked, L".txt"), 1u);
    EXPECT_EQ(CountEndingWith(asked, L".exe"), 3u);
    EXPECT_EQ(CountEndingWith(asked, L".ico"), 3u);
    EXPECT_EQ(CountEndingWith(asked, L"\\one") + CountEndingWith(asked, L"\\two"), 2u);
    // Every .txt row shows the one icon found.
    for (int i = 3; i < 33; ++i) EXPECT_EQ(menu->Items(i)->Image, menu->Items(3)->Image) << i;
}

TEST_F(FolderIcons, ANewListingKeepsTheIconsOfEntriesThatDidNotChange) {
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.htm", L"gone.txt"}) qxtest::WriteBytes(disk / name, "x");
    qxtest::MakeFolders(disk / L"sub");
    TQxMenu* menu = Listed();
    ASSERT_TRUE(Settle());
    std::vector<TQxMenuImage*> before;
    for (int i = 0; i < menu->ItemCount(); ++i) before.push_back(menu->Items(i)->Image);

    qxtest::ShellLookupGate gate;
    folderMenus.List(*menu);
    EXPECT_FALSE(folderMenus.Icons().Pending(*menu)) << "nothing to look up";
    for (int i = 0; i < menu->ItemCount(); ++i) EXPECT_EQ(menu->Items(i)->Image, before[static_cast<size_t>(i)]) << i;

    // The listing itself is fresh: a new file shows, a removed one goes; only the new file
    // and the one written since are looked up.
    qxtest::WriteBytes(disk / L"new.htm", "x");
    qxtest::WriteBytes(disk / L"b.txt", "longer now");
    ASSERT_TRUE(DeleteFileW((disk / L"gone.txt").c_str()));
    folderMenus.List(*menu);
    ASSERT_TRUE(Settle());
    std::vector<std::wstring> names;
    for (int i = 0; i < menu->ItemCount(); ++i) names.push_back(menu->Items(i)->Name);
    EXPECT_EQ(names.size(), 6u);
    EXPECT_EQ(std::count(names.begin(), names.end(), L"gone"), 0);
    EXPECT_EQ(gate.IndexLookups(), (std::vector<std::wstring>{disk / L"b.txt", disk / L"new.htm"}));
    for (int i = 0; i < menu->ItemCount(); ++i) EXPECT_EQ(menu->Items(i)->Image == nullptr, i == 1) << i;
}

// A listing that is replaced, or whose menu goes, stops asking: the lookup under way ends and
// no other of it begins; what it found is never put on the rows that replaced them.
TEST_F(FolderIcons, AReplacedOrDroppedListingStopsItsLookups) {
    for (int i = 0; i < 40; ++i) qxtest::MakeFolders(disk / (L"folder " + std::to_wstring(i)));
    qxtest::ShellLookupGate gate(true);
    TQxMenu* menu = Listed();
    EXPECT_TRUE(folderMenus.Icons().Pending(*menu));
    ASSERT_TRUE(qxtest::PumpUntil([&] { return gate.Waiting() == 1; }));
    const TQxMenuImage* placeholder = menu->Items(0)->Image;
    ASSERT_NE(placeholder, nullptr);

    qxtest::TempFolder other;
    for (int i = 0; i < 40; ++i) qxtest::MakeFolders(other / (L"other " + std::to_wstring(i)));
    auto* dropped = new TQxMenu(&menus);
    dropped->FolderPath = other.Path();
    folderMenus.List(*dropped);
    menu->FolderPath = other.Path() + L"\\";
    folderMenus.List(*menu);  // replaces the first listing
    delete dropped;      // its lookups had not begun
    gate.Open();
    ASSERT_TRUE(Settle());
    const std::vector<std::wstring> asked = gate.IndexLookups();
    EXPECT_EQ(CountEndingWith(asked, L"folder 0"), 1u);
    for (int i = 1; i < 40; ++i) EXPECT_EQ(CountEndingWith(asked, L"folder " + std::to_wstring(i)), 0u) << i;
    EXPECT_EQ(asked.size(), 41u) << "the first listing's one lookup and the replacing listing's forty";
    for (int i = 0; i < menu->ItemCount(); ++i) EXPECT_EQ(PathOf(*menu->Items(i)).find(disk.Path()), std::wstring::npos);
}

}  // namespace

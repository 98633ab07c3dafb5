// QxMenu.dll as the dock uses it: this program is the dock. It exports the six functions a
// dock offers its docklets, installs the docklet below a root folder of its own, loads it
// with LoadLibrary and calls its entry points, then looks at what a user would see.
#include <gtest/gtest.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "QxDockHarness.h"
#include "QxFaultWatch.h"
#include "QxFileFailures.h"
#include "QxHandle.h"
#include "QxImportPatch.h"
#include "QxMenuSodPlugin.h"
#include "QxShellLookupGate.h"
#include "QxSystemErrorText.h"
#include "QxSystemObjects.h"
#include "QxTempFiles.h"
#include "QxText.h"
#include "QxTexts.h"
#include "QxWin32.h"
#include "QxWindowDriver.h"
#include "SodPluginSdk.h"

using namespace qxdock;

namespace {

// ---- Information ----

TEST_F(DockletDll, TellsTheDockItsNameVersionAuthorAndNotes) {
    char name[1025], author[1025], notes[1025];
    std::memset(name, 'x', sizeof name);
    std::memset(author, 'x', sizeof author);
    std::memset(notes, 'x', sizeof notes);
    int version = 0;
    docklet.OnGetInformation(name, author, &version, notes);
    EXPECT_STREQ(name, "Qx Menu");
    EXPECT_EQ(version, 30);
    EXPECT_GT(std::strlen(author), 0u);
    EXPECT_LT(std::strlen(author), 64u);
    std::string note = notes;
    EXPECT_NE(note.find("beta"), std::string::npos) << note;
    EXPECT_NE(note.find("http"), std::string::npos) << note;
    EXPECT_LT(note.size(), 200u);
}

// ---- Creating icons ----

TEST_F(DockletDll, NewIconGetsTheNewIconLabelAndTheDefaultImage) {
    void* instance = docklet.NewIcon(icon);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Dock.labels[icon], NewIconLabel);
    EXPECT_EQ(Dock.images[icon], Dock.rootFolder + "\\default.png");
    EXPECT_TRUE(boxes.Caught().empty());
    // The bytes read as the Chinese label whatever this system's code page is.
    wchar_t label[32] = L"";
    MultiByteToWideChar(936, 0, Dock.labels[icon].c_str(), -1, label, 32);
    EXPECT_STREQ(label, L"\u65B0 Qx Menu \u56FE\u6807  ");
    docklet.OnDestroy(instance, icon);
}

TEST_F(DockletDll, RestoredIconReadsItsMenuIndexAndLeavesLabelAndImageToTheDock) {
    struct Case {
        const char* stored;  // null: no key
        const char* index;   // what the next save writes
    };
    const Case cases[] = {
        {nullptr, "0"},       {"2", "2"},           {"-1", "-1"},         {"2147483647", "2147483647"},
        {"abc", "0"},         {"3x", "0"},          {"4294967296", "0"},  {"\"5\"", "5"},
        {"", "0"},            {"-2147483648", "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no key)");
        std::string file = HostIni("restored.ini");
        DeleteFileA(file.c_str());
        WritePrivateProfileStringA("Icon 7", "Label", "Mine", file.c_str());
        if (c.stored) WritePrivateProfileStringA("Icon 7", "QxMenuIndex", c.stored, file.c_str());
        Dock.labels.clear();
        Dock.images.clear();
        void* instance = docklet.RestoredIcon(icon, file, "Icon 7");
        ASSERT_NE(instance, nullptr);
        EXPECT_TRUE(Dock.labels.empty());
        EXPECT_TRUE(Dock.images.empty());
        docklet.Save(instance, HostIni("saved.ini"), "Saved");
        EXPECT_EQ(ReadHostIni(HostIni("saved.ini"), "Saved", "QxMenuIndex"), c.index);
        docklet.OnDestroy(instance, icon);
    }
    EXPECT_TRUE(boxes.Caught().empty());
}

TEST_F(DockletDll, SaveWritesTheIndexIntoTheFileAndGroupTheDockNames) {
    void* instance = docklet.NewIcon(icon);
    std::string first = HostIni("first.ini");
    WritePrivateProfileStringA("Dock group", "Label", "kept", first.c_str());
    docklet.Save(instance, first, "Dock group");
    EXPECT_EQ(ReadHostIni(first, "Dock group", "QxMenuIndex"), "0");
    EXPECT_EQ(ReadHostIni(first, "Dock group", "Label"), "kept");

    // A later save goes where the dock now says, and the old file stays as it was.
    WritePrivateProfileStringA("Dock group", "QxMenuIndex", "9", first.c_str());
    std::string second = HostIni("second.ini");
    docklet.Save(instance, second, "Other");
    EXPECT_EQ(ReadHostIni(second, "Other", "QxMenuIndex"), "0");
    EXPECT_EQ(ReadHostIni(first, "Dock group", "QxMenuIndex"), "9");
    docklet.OnDestroy(instance, icon);
}

// One box however many icons the dock makes, naming the file at fault; when the default skin
// stands in, the menus open in it.
TEST_F(DockletDll, SkinThatCannotBeLoadedIsReportedOnceAndTheIconStillComes) {
    const std::wstring defaultSkin = folders.Skins() + L"QxSkinMenuAqua.ini";
    const std::wstring glass = folders.Skins() + L"Glass.ini";
    struct Case {
        const char* what;
        std::wstring chosen;   // the skin the settings name
        std::wstring missing;  // deleted before the docklet loads
        std::wstring text;     // the box's text
        bool defaultStandsIn;
    };
    const Case cases[] = {
        {"the skin file is missing", L"QxSkinMenuAqua.ini", defaultSkin, L"No such skin: " + defaultSkin, false},
        {"the chosen skin's picture is missing", L"Glass.ini", qxtest::SkinPicturePath(glass),
         QxText(QX_TEXT_INVALID_SKIN, {glass, QxText(QX_TEXT_SKIN_IMAGE_UNREADABLE, {qxtest::SkinPicturePath(glass)})}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMenus(folders.Docklet(), 1);
        WriteDefaultSkin(folders);
        qxtest::WriteMenuSkin(glass, 20, 16);
        qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenu.ini", {L"[Settings]", L"Skin File Name = \"" + c.chosen + L"\""});
        DeleteFileW(c.missing.c_str());
        Reload();
        boxes.Clear();
        void* first = docklet.NewIcon(icon);
        IconWindow other;
        void* second = docklet.NewIcon(other);
        EXPECT_NE(first, nullptr);
        EXPECT_NE(second, nullptr);
        ExpectErrorBox(boxes.Caught(), c.text);
        if (c.defaultStandsIn) {
            boxes.Clear();
            EXPECT_EQ(docklet.LeftClick(first), DockletTrue);
            EXPECT_TRUE(boxes.Caught().empty()) << qxtest::Utf8(boxes.Caught()[0].text);
        }
        docklet.OnDestroy(first, icon);
        docklet.OnDestroy(second, other);
    }
}

TEST_F(DockletDll, ReadOnlyMenusFileIsReportedOnceAndItsMenusOpen) {
    const std::wstring menusFile = folders.Docklet() + L"QxMenus.ini";
    qxtest::WriteUtf16Lines(menusFile, {L"[Menu 1]", L"Editor = IS,,notepad.exe"});  // not yet canonical
    SetFileAttributesW(menusFile.c_str(), FILE_ATTRIBUTE_READONLY);
    Reload();
    void* first = docklet.NewIcon(icon);
    IconWindow other;
    void* second = docklet.NewIcon(other);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    ASSERT_EQ(boxes.Caught().size(), 1u);
    EXPECT_EQ(boxes.Caught()[0].caption, L"Qx Menu");
    EXPECT_NE(boxes.Caught()[0].text.find(L"QxMenus.ini"), std::wstring::npos) << qxtest::Utf8(boxes.Caught()[0].text);
    boxes.Clear();
    EXPECT_EQ(docklet.LeftClick(first), DockletTrue) << "the menu that was read opens";
    EXPECT_TRUE(boxes.Caught().empty());
    docklet.OnDestroy(first, icon);
    docklet.OnDestroy(second, other);
    SetFileAttributesW(menusFile.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(DockletDll, MenusThatCannotBeReadFailTheIconAndTheNextIconTriesAgain) {
    const std::wstring menusFile = folders.Docklet() + L"QxMenus.ini";
    WriteMenus(folders.Docklet(), 1);
    Reload();
    {
        // Another program holds the file open and shares it with nobody.
        qx::TKernelHandle locked(CreateFileW(menusFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(locked.Get(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(docklet.NewIcon(icon), nullptr);
    }
    ASSERT_EQ(boxes.Caught().size(), 1u);
    EXPECT_EQ(boxes.Caught()[0].caption, L"Qx Menu");
    EXPECT_TRUE(boxes.Caught()[0].errorIcon);
    EXPECT_NE(boxes.Caught()[0].text.find(L"QxMenus.ini"), std::wstring::npos) << qxtest::Utf8(boxes.Caught()[0].text);
    boxes.Clear();

    std::string file = HostIni("icon.ini");
    void* again = docklet.RestoredIcon(icon, file, "Icon");
    ASSERT_NE(again, nullptr) << "the menu root is made again";
    EXPECT_EQ(docklet.LeftClick(again), DockletTrue);
    EXPECT_TRUE(boxes.Caught().empty());
    docklet.OnDestroy(again, icon);
}

// Access denied on a roaming profile, a scanner holding the file: only "not found" means
// missing, so the file is neither taken for none nor written over; the icon fails with one
// box and the next one reads the file.
TEST_F(DockletDll, AMenusFileThatCannotBeExaminedIsReportedOnceAndLeftAsItIs) {
    const std::wstring menusFile = folders.Docklet() + L"QxMenus.ini";
    qxtest::WriteUtf16Lines(menusFile, {L"[Menu 1]", L"Editor = IS,,notepad.exe"});  // a load would write it back
    const std::string bytes = qxtest::ReadBytes(menusFile);
    Reload();
    {
        qxtest::AttributesFailOnce denied(docklet.Module(), L"\\QxMenus.ini", ERROR_ACCESS_DENIED);
        ASSERT_TRUE(denied.Patched());
        EXPECT_EQ(docklet.RestoredIcon(icon, HostIni("icon.ini"), "Icon"), nullptr);
        EXPECT_TRUE(denied.Failed());
    }
    EXPECT_EQ(qxtest::ReadBytes(menusFile), bytes);
    ASSERT_EQ(boxes.Caught().size(), 1u);
    EXPECT_EQ(boxes.Caught()[0].caption, L"Qx Menu");
    EXPECT_TRUE(boxes.Caught()[0].errorIcon);
    EXPECT_NE(boxes.Caught()[0].text.find(menusFile), std::wstring::npos) << qxtest::Utf8(boxes.Caught()[0].text);
    boxes.Clear();

    void* again = docklet.RestoredIcon(icon, HostIni("icon.ini"), "Icon");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(boxes.Caught().empty());
    EXPECT_EQ(docklet.LeftClick(again), DockletTrue);
    docklet.OnDestroy(again, icon);
}

// ---- Clicks ----

TEST_F(DockletDll, LeftClickOpensOnlyAMenuThatExists) {
    struct Case {
        int menus;
        const char* index;
        BOOL result;
        bool invalid;
    };
    const Case cases[] = {
        {0, "0", FALSE, true},  {3, "3", FALSE, true}, {3, "-1", FALSE, true},
        {3, "2", DockletTrue, false}, {3, "0", DockletTrue, false}, {1, "junk", DockletTrue, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.menus) + " menus, index " + c.index);
        WriteMenus(folders.Docklet(), c.menus);
        Reload();
        boxes.Clear();
        std::string file = HostIni("click.ini");
        WritePrivateProfileStringA("Icon", "QxMenuIndex", c.index, file.c_str());
        void* instance = docklet.RestoredIcon(icon, file, "Icon");
        ASSERT_NE(instance, nullptr);
        Dock.rectRequests = 0;
        EXPECT_EQ(docklet.LeftClick(instance), c.result);
        EXPECT_EQ(Dock.rectRequests, 1);
        if (c.invalid)
            ExpectErrorBox(boxes.Caught(), L"Invalid menu index");
        else
            EXPECT_TRUE(boxes.Caught().empty());
        docklet.OnDestroy(instance, icon);
    }
}

TEST_F(DockletDll, NewIconWithoutMenusReportsInvalidMenuIndexOnLeftClick) {
    void* instance = docklet.NewIcon(icon);
    EXPECT_EQ(docklet.LeftClick(instance), FALSE);
    ExpectErrorBox(boxes.Caught(), L"Invalid menu index");
    docklet.OnDestroy(instance, icon);
}

TEST_F(DockletDll, RightClickAnswersTrue) {
    void* instance = docklet.NewIcon(icon);
    EXPECT_EQ(docklet.RightClick(instance), DockletTrue);
    EXPECT_TRUE(boxes.Caught().empty());
    docklet.OnDestroy(instance, icon);
}

TEST_F(DockletDll, CallsForIconsItDoesNotKnowDoNothing) {
    void* instance = docklet.NewIcon(icon);
    docklet.OnDestroy(instance, icon);
    int stranger = 0;
    for (void* unknown : {instance, static_cast<void*>(nullptr), static_cast<void*>(&stranger)}) {
        EXPECT_EQ(docklet.LeftClick(unknown), FALSE);
        EXPECT_EQ(docklet.RightClick(unknown), DockletTrue);
        docklet.Save(unknown, HostIni("nobody.ini"), "Nobody");
        docklet.OnDestroy(unknown, icon);
    }
    EXPECT_EQ(GetFileAttributesA(HostIni("nobody.ini").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(boxes.Caught().empty());
}

TEST_F(DockletDll, NullArgumentsFromTheDockAreSurvived) {
    docklet.OnGetInformation(nullptr, nullptr, nullptr, nullptr);
    void* instance = docklet.NewIcon(icon);
    EXPECT_EQ(docklet.OnLeftButtonClick(instance, nullptr, nullptr), FALSE);
    EXPECT_EQ(docklet.OnRightButtonClick(instance, nullptr, nullptr), DockletTrue);
    void* restored = docklet.OnCreate(icon, docklet.Module(), const_cast<char*>(HostIni("x.ini").c_str()), nullptr);
    EXPECT_NE(restored, nullptr);
    docklet.OnDestroy(restored, icon);
    docklet.OnDestroy(instance, icon);
}

// ---- The menu root and the library's lifetime ----

TEST_F(DockletDll, OneMenuRootServesEveryIconAndGoesWithTheLast) {
    WriteMenus(folders.Docklet(), 2);
    Reload();
    void* first = docklet.NewIcon(icon);
    IconWindow other;
    void* second = docklet.NewIcon(other);
    docklet.OnDestroy(first, icon);
    EXPECT_EQ(qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass").size(), 1u);
    EXPECT_EQ(docklet.LeftClick(second), DockletTrue);
    docklet.OnDestroy(second, other);
    EXPECT_TRUE(qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass").empty());
    EXPECT_TRUE(qxtest::MenuWindows().empty());

    // The next icon makes it again, from its own root folder's files.
    qxtest::DockletFolders elsewhere;
    WriteDefaultSkin(elsewhere);
    WriteMenus(elsewhere.Docklet(), 3);
    Dock.rootFolder = qx::Narrow(elsewhere.Root());
    std::string file = HostIni("third.ini");
    WritePrivateProfileStringA("Icon", "QxMenuIndex", "2", file.c_str());
    void* third = docklet.RestoredIcon(icon, file, "Icon");
    EXPECT_EQ(docklet.LeftClick(third), DockletTrue);
    EXPECT_EQ(qxtest::MenuWindows().size(), 1u);
    docklet.OnDestroy(third, icon);
    EXPECT_TRUE(boxes.Caught().empty());
}

int GdiPlusStartups = 0;
Gdiplus::Status WINAPI RefuseGdiPlusStartup(ULONG_PTR*, const Gdiplus::GdiplusStartupInput*,
                                            Gdiplus::GdiplusStartupOutput*) {
    ++GdiPlusStartups;
    return Gdiplus::UnsupportedGdiplusVersion;
}

// A system whose GDI+ will not start: the user hears why once, in GDI+'s words, and the
// docklet neither asks again at every paint nor repeats it at every click.
TEST_F(DockletDll, GdiPlusThatWillNotStartIsToldOnceAndNotAskedAgain) {
    WriteMenus(folders.Docklet(), 1);
    Reload();
    GdiPlusStartups = 0;
    qxtest::ImportPatch refuse(docklet.Module(), "gdiplus.dll", "GdiplusStartup",
                               reinterpret_cast<void*>(&RefuseGdiPlusStartup));
    ASSERT_TRUE(refuse.Patched());
    void* instance = docklet.RestoredIcon(icon, HostIni("icon.ini"), "Icon");
    ASSERT_NE(instance, nullptr);
    for (int click = 0; click < 3; ++click) docklet.LeftClick(instance);
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    ExpectErrorBox(boxes.Caught(), QxText(QX_TEXT_GDIPLUS_REFUSED, {L"UnsupportedGdiplusVersion"}));
    EXPECT_EQ(GdiPlusStartups, 1);
    docklet.OnDestroy(instance, icon);
}

// ---- The docklet's own words ----

// Every box the docklet shows in words of its own speaks the dialogs' language: once the
// files it names, the system's reason and the names of products are taken out, no word in
// Latin letters is left. (The texts the dock's users know from the docklet's first version,
// such as "Invalid menu index", are its own and stay as they are.)
TEST_F(DockletDll, TheErrorBoxesOfLoadingAndClickingSpeakChinese) {
    const std::wstring menusFile = folders.Docklet() + L"QxMenus.ini";
    const std::wstring glass = folders.Skins() + L"Glass.ini";
    auto reason = [](DWORD code) { return qx::SystemErrorText(code); };
    struct Case {
        const char* what;
        // Brings the box up through the docklet's exports, and gives what its text names.
        std::function<std::vector<std::wstring>()> provoke;
    };
    const Case cases[] = {
        {"the menus file cannot be written back",
         [&] {
             qxtest::WriteUtf16Lines(menusFile, {L"[Menu 1]", L"Editor = IS,,notepad.exe"});  // not yet canonical
             SetFileAttributesW(menusFile.c_str(), FILE_ATTRIBUTE_READONLY);
             Reload();
             void* instance = docklet.NewIcon(icon);
             docklet.OnDestroy(instance, icon);
             SetFileAttributesW(menusFile.c_str(), FILE_ATTRIBUTE_NORMAL);
             return std::vector<std::wstring>{menusFile, reason(ERROR_ACCESS_DENIED)};
         }},
        {"the menus file cannot be read",
         [&] {
             WriteMenus(folders.Docklet(), 1);
             Reload();
             qx::TKernelHandle locked(CreateFileW(menusFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
             EXPECT_EQ(docklet.NewIcon(icon), nullptr);
             return std::vector<std::wstring>{menusFile, reason(ERROR_SHARING_VIOLATION)};
         }},
        {"the menus file cannot be examined",
         [&] {
             WriteMenus(folders.Docklet(), 1);
             Reload();
             qxtest::AttributesFailOnce denied(docklet.Module(), L"\\QxMenus.ini", ERROR_ACCESS_DENIED);
             EXPECT_TRUE(denied.Patched());
             EXPECT_EQ(docklet.NewIcon(icon), nullptr);
             return std::vector<std::wstring>{menusFile, reason(ERROR_ACCESS_DENIED)};
         }},
        {"the chosen skin's picture is missing",
         [&] {
             WriteMenus(folders.Docklet(), 1);
             qxtest::WriteMenuSkin(glass, 20, 16);
             DeleteFileW(qxtest::SkinPicturePath(glass).c_str());
             qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenu.ini", {L"[Settings]", L"Skin File Name = \"Glass.ini\""});
             Reload();
             void* instance = docklet.NewIcon(icon);
             docklet.OnDestroy(instance, icon);
             DeleteFileW((folders.Docklet() + L"QxMenu.ini").c_str());
             return std::vector<std::wstring>{glass, qxtest::SkinPicturePath(glass)};
         }},
        {"GDI+ will not start",
         [&] {
             WriteMenus(folders.Docklet(), 1);
             Reload();
             qxtest::ImportPatch refuse(docklet.Module(), "gdiplus.dll", "GdiplusStartup",
                                        reinterpret_cast<void*>(&RefuseGdiPlusStartup));
             EXPECT_TRUE(refuse.Patched());
             void* instance = docklet.NewIcon(icon);
             docklet.LeftClick(instance);
             docklet.OnDestroy(instance, icon);
             return std::vector<std::wstring>{L"UnsupportedGdiplusVersion"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        std::vector<std::wstring> named = c.provoke();
        ASSERT_EQ(boxes.Caught().size(), 1u);
        const CaughtMessageBox& box = boxes.Caught()[0];
        EXPECT_EQ(box.caption, L"Qx Menu");
        EXPECT_TRUE(box.errorIcon);
        for (const std::wstring& part : named)
            EXPECT_NE(box.text.find(part), std::wstring::npos) << qxtest::Utf8(part) << " in " << qxtest::Utf8(box.text);
        named.insert(named.end(), {L"Qx Menu", L"GDI+"});
        EXPECT_EQ(qxtest::LatinWords(box.text, named), std::vector<std::wstring>{}) << qxtest::Utf8(box.text);
        EXPECT_TRUE(qxtest::HasChineseCharacters(box.text)) << qxtest::Utf8(box.text);
    }
}

BOOL CALLBACK CollectStringBlock(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR texts) noexcept {
    if (!IS_INTRESOURCE(name)) return TRUE;
    // A block holds the sixteen texts from (block - 1) * 16 on.
    const UINT first = (static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)) - 1) * 16;
    for (UINT id = first; id < first + 16; ++id) {
        const wchar_t* text = nullptr;
        int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
        if (length > 0) reinterpret_cast<std::vector<std::wstring>*>(texts)->emplace_back(text, length);
    }
    return TRUE;
}

// The table itself, as the shipped library holds it: every text is in the dialogs' language,
// so a test that compares a box with the table compares it with Chinese.
TEST_F(DockletDll, EveryTextOfTheDockletsTableIsChinese) {
    std::vector<std::wstring> texts;
    EnumResourceNamesW(docklet.Module(), RT_STRING, &CollectStringBlock, reinterpret_cast<LONG_PTR>(&texts));
    ASSERT_FALSE(texts.empty());
    ASSERT_TRUE(IsCharAlphaW(L'\u6587'));
    // What the texts name as it is called: the product, its parts, the skin file's keys.
    const std::vector<std::wstring> names = {L"Qx Menu", L"GDI+", L"COM", L"[Menu Metrics]", L"Item Height", L".bak"};
    for (const std::wstring& text : texts) {
        EXPECT_EQ(qxtest::LatinWords(text, names), std::vector<std::wstring>{}) << qxtest::Utf8(text);
        // Quotation marks and the list's separator are words of no language (the system counts
        // an ideograph a letter, which the check below relies on).
        if (std::any_of(text.begin(), text.end(), [](wchar_t c) { return IsCharAlphaW(c); })) {
            EXPECT_TRUE(qxtest::HasChineseCharacters(text)) << qxtest::Utf8(text);
        }
    }
}

// While a setup dialog runs its loop, the dock goes on calling: clicks on the icons show the
// dialog instead of menus over the menus it edits, a second setup request brings it to the
// front, a new icon gets no second dialog, and icons the dock destroys meanwhile (the
// dialog's own among them) go once the dialog's call is done, with everything they shared.
// (Run with the heap checked: whatever is touched after it was freed fails the test.)
TEST_F(DockletDll, ASetupDialogKeepsTheMenusToItselfWhileTheDockGoesOnCalling) {
    WriteMenus(folders.Docklet(), 1);
    Reload();
    IconWindow other, added;
    void* first = docklet.NewIcon(icon);
    void* second = docklet.NewIcon(other);
    EXPECT_EQ(docklet.LeftClick(first), DockletTrue);
    ASSERT_EQ(qxtest::MenuWindows().size(), 1u);
    dialogs.Then([&](HWND dialog) {
        EXPECT_TRUE(qxtest::MenuWindows().empty()) << "the cascade closes before the dialog opens";
        ShowWindow(other, SW_SHOWNA);  // the window the user went to meanwhile
        for (void* instance : {first, second}) {
            SetForegroundWindow(other);
            EXPECT_EQ(docklet.LeftClick(instance), DockletTrue);
            EXPECT_TRUE(qxtest::MenuWindows().empty());
            EXPECT_EQ(GetForegroundWindow(), dialog);
            SetForegroundWindow(other);
            EXPECT_EQ(docklet.RightClick(instance), DockletTrue);
            EXPECT_EQ(GetForegroundWindow(), dialog);
        }
        void* third = docklet.NewIcon(added);
        EXPECT_NE(third, nullptr);
        docklet.OnDestroy(third, added);
        docklet.OnDestroy(second, other);
        docklet.OnDestroy(first, icon);
        EXPECT_EQ(qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass").size(), 1u)
            << "the dialog's call still runs on the menus";
    });
    qxtest::FaultWatch faults;
    size_t opened = dialogs.Opened().size();
    EXPECT_EQ(docklet.RightClick(first), DockletTrue);
    EXPECT_EQ(dialogs.Opened().size(), opened + 1);
    EXPECT_EQ(dialogs.Waiting(), 0u);
    EXPECT_TRUE(qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass").empty());
    EXPECT_TRUE(boxes.Caught().empty());
    EXPECT_EQ(faults.Faults(), 0) << "first at " << faults.FirstAddress();
}

// The dock may unload the library from any thread once its icons are gone: by then nothing of
// the docklet is left that the system could call back into.
TEST_F(DockletDll, AnUnloadFromAnotherThreadAfterTheLastIconLeavesNothingToCallBack) {
    WriteMenus(folders.Docklet(), 1);
    Reload();
    auto cycle = [&] {
        void* instance = docklet.NewIcon(icon);
        EXPECT_EQ(docklet.LeftClick(instance), DockletTrue);  // left open for the destruction
        docklet.OnDestroy(instance, icon);
    };
    // What Wine and the common controls make once for the process is made now: the caches of
    // the setup dialog (a new icon opens one) fill over the first two.
    cycle();
    cycle();
    ASSERT_TRUE(qxtest::GdiObjectCountIsLive());
    size_t gdiBefore = qxtest::GdiObjectCount();
    size_t userBefore = qxtest::UserObjectCount();

    void* instance = docklet.NewIcon(icon);
    EXPECT_EQ(docklet.LeftClick(instance), DockletTrue);
    std::vector<HWND> rootWindows = qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass");
    ASSERT_EQ(rootWindows.size(), 1u);
    std::vector<HWND> menuWindows = qxtest::MenuWindows();
    ASSERT_EQ(menuWindows.size(), 1u);
    docklet.OnDestroy(instance, icon);
    EXPECT_FALSE(IsWindow(rootWindows[0]));
    EXPECT_FALSE(IsWindow(menuWindows[0]));

    HMODULE module = docklet.Release();
    std::thread([module] { FreeLibrary(module); }).join();
    EXPECT_EQ(GetModuleHandleW(docklet.Path().c_str()), nullptr);
    for (HWND window : {rootWindows[0], menuWindows[0]}) PostMessageW(window, WM_USER, 0, 0);
    qxtest::Pump(50);
    EXPECT_EQ(qxtest::GdiObjectCount(), gdiBefore);
    EXPECT_EQ(qxtest::UserObjectCount(), userBefore);
    EXPECT_TRUE(boxes.Caught().empty());
}

TEST_F(DockletDll, UnloadingLeavesNothingBehindAndTheLibraryLoadsAgain) {
    WriteMenus(folders.Docklet(), 1);
    // The first window this process activates makes Wine create objects of its own (input
    // method, COM) that stay for the process's life, and so do the common controls of the
    // setup dialog (loaded once, with caches filled by the first two dialogs): one menu and
    // two dialogs (a new icon opens one) beforehand take them.
    void* warmUp = docklet.NewIcon(icon);
    docklet.NewIcon(icon);
    EXPECT_EQ(docklet.LeftClick(warmUp), DockletTrue);
    docklet.Unload();
    ASSERT_TRUE(qxtest::GdiObjectCountIsLive());
    size_t gdiBefore = qxtest::GdiObjectCount();
    size_t userBefore = qxtest::UserObjectCount();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        docklet.Load();
        IconWindow other;
        void* first = docklet.NewIcon(icon);
        void* second = docklet.NewIcon(other);
        EXPECT_EQ(docklet.LeftClick(first), DockletTrue);
        EXPECT_EQ(qxtest::MenuWindows().size(), 1u);
        EXPECT_EQ(docklet.LeftClick(second), DockletTrue);  // left open for the unload
        docklet.OnDestroy(first, icon);  // the second icon is left to the unload
        EXPECT_EQ(qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass").size(), 1u) << "the count sees the root";
        HMODULE module = docklet.Module();
        docklet.Unload();
        EXPECT_EQ(GetModuleHandleW(docklet.Path().c_str()), nullptr);
        WNDCLASSW info{};
        for (const wchar_t* name : {L"QX LAYERED WINDOW", L"QxMenuRootWindowClass"})
            EXPECT_FALSE(GetClassInfoW(module, name, &info)) << qxtest::Utf8(name);
        EXPECT_TRUE(qxtest::MessageOnlyWindowsOfClass(L"QxMenuRootWindowClass").empty());
        EXPECT_TRUE(qxtest::MenuWindows().empty());
        EXPECT_EQ(qxtest::UserObjectCount(), userBefore + 1);  // the icon window `other`, still ours
    }
    EXPECT_EQ(qxtest::GdiObjectCount(), gdiBefore);
    EXPECT_TRUE(DeleteFileW(docklet.Path().c_str()));
    EXPECT_TRUE(boxes.Caught().empty());
}

// The last icon goes, and the dock unloads the library, while the shell is asked for a folder
// menu's icons: neither waits for the lookup. The library stays loaded for the worker's thread
// until the lookup returns, and then goes with the thread. Runs under the heap checker.
TEST_F(DockletDll, TheLastIconGoingWhileAFoldersIconsAreLookedUpLeavesTheWorkerItsLibrary) {
    qxtest::TempFolder disk;
    for (int i = 0; i < 30; ++i) qxtest::MakeFolders(disk / (L"folder " + std::to_wstring(i)));
    qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", {L"[*" + disk.Path() + L"]"});
    Reload();
    auto gate = std::make_unique<qxtest::ShellLookupGate>(docklet.Module(), true);
    ASSERT_TRUE(gate->Patched());
    void* instance = docklet.NewIcon(icon);
    const size_t threads = qxtest::ThreadCount();
    EXPECT_EQ(docklet.LeftClick(instance), DockletTrue);
    ASSERT_TRUE(qxtest::PumpUntil([&] { return gate->Waiting() == 1; }));
    EXPECT_EQ(qxtest::ThreadCount(), threads + 1);

    docklet.OnDestroy(instance, icon);
    EXPECT_EQ(gate->Waiting(), 1) << "the last icon went without waiting for the lookup";
    EXPECT_TRUE(qxtest::MenuWindows().empty());
    const HMODULE module = docklet.Module();
    docklet.Unload();
    EXPECT_EQ(GetModuleHandleW(docklet.Path().c_str()), module) << "the worker's thread still runs in it";
    EXPECT_EQ(qxtest::ThreadCount(), threads + 1) << "no thread was ended from outside";

    gate->Open();
    EXPECT_TRUE(qxtest::PumpUntil([&] { return GetModuleHandleW(docklet.Path().c_str()) == nullptr; }));
    gate->ModuleUnloaded();
    EXPECT_EQ(gate->Inside(), 0);
    EXPECT_TRUE(qxtest::PumpUntil([&] { return qxtest::ThreadCount() == threads; }));
    EXPECT_TRUE(boxes.Caught().empty());
}

// ---- The plug-in instance and the dock's functions, called from inside ----

TEST(MenuAnchor, IsTheIconCentreFromTheDockRectangleAndTheClickSize) {
    struct Case {
        RECT rect;
        SIZE size;
        POINT anchor;
    };
    const Case cases[] = {
        {{100, 700, 164, 764}, {64, 48}, {132, 724}},
        {{100, 700, 101, 701}, {64, 48}, {132, 724}},  // the rectangle's own size does not count
        {{-101, -51, 0, 0}, {63, 47}, {-70, -28}},
        {{0, 0, 0, 0}, {1, 1}, {0, 0}},
        {{LONG_MAX - 10, 0, 0, 0}, {64, 64}, {LONG_MAX, 32}},
    };
    IconWindow icon;
    TQxMenuSodPlugin plugin(icon, nullptr, "", "");
    SetCursorPos(7, 9);  // wherever the pointer is
    for (const Case& c : cases) {
        Dock.iconRect = c.rect;
        POINT anchor = plugin.MenuAnchor(c.size);
        EXPECT_EQ(anchor.x, c.anchor.x) << c.rect.left;
        EXPECT_EQ(anchor.y, c.anchor.y) << c.rect.top;
    }
}

TEST(DockFunctions, PassTextsBothWaysInBuffersOf1025Bytes) {
    IconWindow icon;
    TQxMenuSodPlugin plugin(icon, nullptr, "", "");
    const std::string longest(1024, 'L');
    plugin.SetLabel(longest);
    EXPECT_EQ(plugin.GetLabel(), longest);
    plugin.SetLabel(NewIconLabel);
    EXPECT_EQ(Dock.labels[icon], NewIconLabel);
    EXPECT_EQ(plugin.GetLabel(), NewIconLabel);

    Dock.rootFolder = "C:\\Dock root";
    EXPECT_EQ(plugin.GetRootFolder(), "C:\\Dock root");
    plugin.SetImageFile("C:\\pictures\\a b.png");
    EXPECT_EQ(Dock.images[icon], "C:\\pictures\\a b.png");

    struct Case {
        std::string given;
        BOOL result;
        std::string answer;
        std::string received;  // what the dock found in the buffer
        bool chosen;
        std::string path;      // what the caller has after the call
    };
    const Case cases[] = {
        {"", TRUE, "\\Images\\x.png", "", true, "\\Images\\x.png"},
        {"old.png", FALSE, "old.png", "old.png", false, "old.png"},
        {std::string(1500, 'p'), FALSE, "", std::string(1024, 'p'), false, ""},
        {"", DockletTrue, "C:\\elsewhere\\y.png", "", true, "C:\\elsewhere\\y.png"},
    };
    for (const Case& c : cases) {
        Dock.browseResult = c.result;
        Dock.browseAnswer = c.answer;
        std::string path = c.given;
        EXPECT_EQ(plugin.BrowseForImage(icon, path), c.chosen);
        EXPECT_EQ(Dock.browseReceived, c.received);
        EXPECT_EQ(path, c.path);
    }
}

// ---- The stand-in dock, scripted ----

struct DockRun {
    DWORD exitCode = STILL_ACTIVE;
    std::string log;
};

// Runs qxdock.exe from the root folder with a script and its output in a file.
DockRun RunDock(const std::wstring& root, const std::wstring& script) {
    DockRun run;
    std::wstring logPath = root + L"\\dock.log";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    qx::TKernelHandle log(CreateFileW(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = log.Get();
    startup.hStdError = log.Get();
    std::wstring command = L"\"" + root + L"\\qxdock.exe\" /script \"" + script + L"\"";
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, root.c_str(), &startup, &process)) {
        qx::TKernelHandle thread(process.hThread);
        qx::TKernelHandle dock(process.hProcess);
        if (WaitForSingleObject(dock.Get(), 60000) == WAIT_TIMEOUT) TerminateProcess(dock.Get(), 99);
        GetExitCodeProcess(dock.Get(), &run.exitCode);
    }
    log.Reset();
    run.log = qxtest::ReadBytes(logPath);
    return run;
}

class StandInDock : public ::testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* file : {L"qxdock.exe", L"default.png"})
            ASSERT_TRUE(CopyFileW((qxtest::ExeFolder() + L"\\" + file).c_str(), (folders.Root() + L"\\" + file).c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((qxtest::ExeFolder() + L"\\QxMenu.dll").c_str(),
                              (folders.Docklet() + L"QxMenu.dll").c_str(), FALSE));
        WriteDefaultSkin(folders);
    }
    std::string IconIni() const { return qx::Narrow(folders.Root()) + "\\Icons\\Icon1.ini"; }

    qxtest::DockletFolders folders;
};

TEST_F(StandInDock, AddsAnIconSavesItAndRestoresIt) {
    DockRun added = RunDock(folders.Root(), L"add QxMenu; dialog close; click 1; exit");
    EXPECT_EQ(added.exitCode, 0u) << added.log;
    EXPECT_NE(added.log.find("message box [Qx Menu]: Invalid menu index"), std::string::npos) << added.log;
    EXPECT_EQ(ReadHostIni(IconIni(), "Docklet", "QxMenuIndex"), "0");
    EXPECT_EQ(ReadHostIni(IconIni(), "Icon", "Docklet"), "QxMenu");
    EXPECT_EQ(ReadHostIni(IconIni(), "Icon", "Label"), NewIconLabel);
    EXPECT_EQ(ReadHostIni(IconIni(), "Icon", "Image"), qx::Narrow(folders.Root()) + "\\default.png");

    // The next run restores the icon with its index; with that menu present a click opens it.
    WritePrivateProfileStringA("Docklet", "QxMenuIndex", "4", IconIni().c_str());
    WriteMenus(folders.Docklet(), 5);
    DockRun restored = RunDock(folders.Root(), L"click 1; exit");
    EXPECT_EQ(restored.exitCode, 0u) << restored.log;
    EXPECT_NE(restored.log.find("restored from Icons\\Icon1.ini"), std::string::npos) << restored.log;
    EXPECT_NE(restored.log.find("left click on icon 1 (QxMenu): -1"), std::string::npos) << restored.log;
    EXPECT_EQ(restored.log.find("message box"), std::string::npos) << restored.log;
    EXPECT_EQ(ReadHostIni(IconIni(), "Docklet", "QxMenuIndex"), "4");
    EXPECT_EQ(ReadHostIni(IconIni(), "Icon", "Label"), NewIconLabel);
}

// A user who quits the dock while a docklet's message box waits inside a click: the icon is
// gone when the click returns, and the dock ends cleanly with the icon saved.
TEST_F(StandInDock, ExitWhileADockletBoxIsUpEndsCleanly) {
    DockRun run = RunDock(folders.Root(), L"add QxMenu; dialog close; exitinbox; click 1; wait 10000");
    EXPECT_EQ(run.exitCode, 0u) << run.log;
    EXPECT_NE(run.log.find("message box [Qx Menu]: Invalid menu index"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("left click on an icon removed during the click: "), std::string::npos) << run.log;
    EXPECT_EQ(ReadHostIni(IconIni(), "Icon", "Docklet"), "QxMenu");
}

TEST_F(StandInDock, ScriptErrorsEndTheRunWithCodeTwo) {
    for (const wchar_t* script : {L"click 1", L"add NoSuchDocklet", L"frobnicate"}) {
        DockRun run = RunDock(folders.Root(), script);
        EXPECT_EQ(run.exitCode, 2u) << run.log;
        EXPECT_NE(run.log.find("script error"), std::string::npos) << run.log;
    }
}

}  // namespace

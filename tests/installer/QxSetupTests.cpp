// The setup program, run silently as administrators run it: what it puts where, what it
// registers, what an upgrade and the uninstaller keep, and how it refuses a wrong folder.
#include <gtest/gtest.h>

#include "QxSetupFixture.h"
#include "QxText.h"

#include <algorithm>

using namespace qxtest;

namespace {

const std::wstring kOpenerItem = L"Dova\u4E07\u80FD\u6253\u5F00\u5668";             // Dova万能打开器
const std::wstring kChooseItem = L"\u9009\u62E9\u7A0B\u5E8F(&S)...";                // 选择程序(&S)...

std::wstring Shipped(const std::wstring& relative) { return DistFolder() + L"\\" + relative; }

// The version in a library's version resource, as "major.minor.patch".
std::wstring FileVersion(const std::wstring& path) {
    DWORD ignored = 0;
    std::string block(GetFileVersionInfoSizeW(path.c_str(), &ignored), '\0');
    if (block.empty() || !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) return L"";
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &size) || !info) return L"";
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) + L"." +
           std::to_wstring(HIWORD(info->dwFileVersionLS));
}

bool Contains(const std::string& text, const std::wstring& part) { return text.find(Utf8(part)) != std::string::npos; }

std::vector<std::wstring> Without(std::vector<std::wstring> entries, const std::vector<std::wstring>& names) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::wstring& entry) {
                                     return std::find(names.begin(), names.end(), entry) != names.end();
                                 }),
                  entries.end());
    return entries;
}

class SilentSetup : public SetupProgram {
protected:
    // The Explorer stand-in of one bitness lists the context menu of a file.
    ProcessRun ContextMenu(const std::wstring& arch) const {
        const std::wstring file = root / L"readme.txt";
        WriteBytes(file, "hello");
        return Run(L"\"" + Shipped(arch + L"\\tools\\qxexplorer.exe") + L"\" --list \"" + file + L"\"");
    }

    // The stand-in dock, run from the dock folder, adds a Qx Menu icon and clicks it.
    ProcessRun DockClicksTheDocklet() const {
        for (const wchar_t* file : {L"qxdock.exe", L"default.png"})
            CopyFileW(Shipped(std::wstring(L"x86\\") + file).c_str(), (dock + L"\\" + file).c_str(), FALSE);
        ProcessRun run = Run(L"\"" + dock + L"\\qxdock.exe\" /script \"add QxMenu; dialog close; click 1; wait 300; exit\"", dock);
        for (const wchar_t* file : {L"qxdock.exe", L"default.png"}) DeleteFileW((dock + L"\\" + file).c_str());
        DeleteTree(dock + L"\\Icons");
        return run;
    }

};

TEST_F(SilentSetup, InstallsBothComponentsWhereTheirHostsLoadThem) {
    ProcessRun setup = Setup(SilentBoth());
    ASSERT_TRUE(setup.finished);
    ASSERT_EQ(setup.exitCode, 0u) << setup.output;

    // Every file of the docklet's folder, byte for byte, and the uninstaller beside them.
    const std::wstring shippedDocklet = Shipped(L"x86\\Docklets\\QxMenu");
    std::vector<std::wstring> shipped = ListTree(shippedDocklet);
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(Without(ListTree(DockletFolder()), {L"QxMenu-uninstall.exe"}), shipped);
    for (const std::wstring& entry : shipped) {
        if (entry.back() == L'\\') continue;
        EXPECT_EQ(ReadBytes(DockletFolder() + L"\\" + entry), ReadBytes(shippedDocklet + L"\\" + entry)) << Utf8(entry);
    }
    // Both builds of the extension beside the opener, each registered in its own view.
    EXPECT_EQ(ListTree(opener), (std::vector<std::wstring>{L"qxfile.exe", L"qxmenu.dll", L"qxmenu64.dll"}));
    EXPECT_EQ(ReadBytes(opener + L"\\qxmenu.dll"), ReadBytes(Shipped(L"x86\\shellext\\qxmenu.dll")));
    EXPECT_EQ(ReadBytes(opener + L"\\qxmenu64.dll"), ReadBytes(Shipped(L"x64\\shellext\\qxmenu64.dll")));
    const std::wstring server = L"CLSID\\" + kClassId + L"\\InprocServer32";
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, server, L"", KEY_WOW64_64KEY), opener + L"\\qxmenu64.dll");
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, server, L"", KEY_WOW64_32KEY), opener + L"\\qxmenu.dll");
    ExpectHandlerRegistered(true);

    // Wine keeps no packages: the package for Windows 11's first menu is skipped, setup says
    // so in its log (the error output, silently), and the exit code stays 0.
    EXPECT_TRUE(Contains(setup.output, L"Wine cannot register packages") ||
                Contains(setup.output, L"Wine \u65E0\u6CD5\u6CE8\u518C\u7A0B\u5E8F\u5305"))
        << setup.output;
    RegistryValue package;
    EXPECT_FALSE(ReadRegistryValue(HKEY_LOCAL_MACHINE, kUninstallKey, L"QxPackage", package, KEY_WOW64_32KEY));

    // Programs and Features lists it with the libraries' version.
    const std::wstring uninstaller = DockletFolder() + L"\\QxMenu-uninstall.exe";
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName", KEY_WOW64_32KEY), L"Qx Menu");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion", KEY_WOW64_32KEY),
              FileVersion(shippedDocklet + L"\\QxMenu.dll"));
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, L"Publisher", KEY_WOW64_32KEY), L"Qx Menu");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString", KEY_WOW64_32KEY),
              L"\"" + uninstaller + L"\"");
    RegistryValue size;
    ASSERT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, kUninstallKey, L"EstimatedSize", size, KEY_WOW64_32KEY));
    ASSERT_EQ(size.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_GT(*reinterpret_cast<const DWORD*>(size.data.data()), 100u) << "kilobytes";

    // A 64-bit and a 32-bit host create the class through COM and show its menu.
    for (const wchar_t* arch : {L"x64", L"x86"}) {
        SCOPED_TRACE(Utf8(arch));
        ProcessRun menu = ContextMenu(arch);
        EXPECT_EQ(menu.exitCode, 0u) << menu.output;
        EXPECT_TRUE(Contains(menu.output, kOpenerItem)) << menu.output;
        EXPECT_TRUE(Contains(menu.output, L"  " + kChooseItem)) << menu.output;
    }

    // The stand-in dock loads the installed docklet, whose sample menus open.
    ProcessRun dockRun = DockClicksTheDocklet();
    EXPECT_EQ(dockRun.exitCode, 0u) << dockRun.output;
    EXPECT_NE(dockRun.output.find("left click on icon 1 (QxMenu): -1"), std::string::npos) << dockRun.output;
    EXPECT_EQ(dockRun.output.find("message box"), std::string::npos) << dockRun.output;
}

// Which components a silent run installs follows the switches and the folders given.
TEST_F(SilentSetup, ComponentsFollowTheSwitchesAndTheFoldersGiven) {
    struct Case {
        const char* name;
        std::wstring arguments;
        bool docklet;
        bool shellext;
    };
    const Case cases[] = {
        {"only the dock folder", L"/S /D=" + dock, true, false},
        {"only the opener folder", L"/S \"/OPENER=" + opener + L"\"", false, true},
        {"docklet chosen", L"/S /COMPONENTS=docklet \"/OPENER=" + opener + L"\" /D=" + dock, true, false},
        {"extension chosen", L"/S /COMPONENTS=shellext \"/OPENER=" + opener + L"\" /D=" + dock, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRun setup = Setup(c.arguments);
        ASSERT_EQ(setup.exitCode, 0u) << setup.output;
        EXPECT_EQ(c.docklet, GetFileAttributesW((DockletFolder() + L"\\QxMenu.dll").c_str()) != INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(c.shellext, GetFileAttributesW((opener + L"\\qxmenu64.dll").c_str()) != INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(c.shellext, RegistryKeyExists(HKEY_CLASSES_ROOT, HandlerKey(L"*"), KEY_WOW64_64KEY));
        // The uninstaller lies with the docklet, else with the extension.
        const std::wstring uninstaller = (c.docklet ? DockletFolder() : opener) + L"\\QxMenu-uninstall.exe";
        EXPECT_NE(GetFileAttributesW(uninstaller.c_str()), INVALID_FILE_ATTRIBUTES);

        ProcessRun removal = UninstallSilently();
        EXPECT_TRUE(removal.finished);
        EXPECT_EQ(ListTree(DockletFolder()), std::vector<std::wstring>{});
        EXPECT_EQ(ListTree(opener), std::vector<std::wstring>{L"qxfile.exe"});
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY));
    }
}

// Upgrading renews what the user never changed and keeps what the user did: menus,
// settings and a tuned skin alike.
TEST_F(SilentSetup, UpgradeKeepsTheUsersMenusSettingsAndSkinsByteForByte) {
    ASSERT_EQ(Setup(SilentBoth()).exitCode, 0u);
    const std::string menus = Utf16Le(L"[Mine]\r\nNotes = \"IS\",,\"notepad.exe\",\"\",3,\"\"\r\n");
    const std::string settings = Utf16Le(L"[Settings]\r\nSkin File Name = \"QxSkinMenuDark.ini\"\r\n");
    WriteBytes(DockletFolder() + L"\\QxMenus.ini", menus);
    WriteBytes(DockletFolder() + L"\\QxMenu.ini", settings);
    WriteBytes(DockletFolder() + L"\\SKINS\\QxSkinMenuAqua.ini", "tuned");
    const std::wstring removed = L"SKINS\\QxSkinMenuDark.ini";
    ASSERT_TRUE(DeleteFileW((DockletFolder() + L"\\" + removed).c_str()));

    // An upgrade with /S alone finds both components where they were installed.
    ProcessRun upgrade = Setup(L"/S");
    ASSERT_EQ(upgrade.exitCode, 0u) << upgrade.output;
    EXPECT_EQ(ReadBytes(DockletFolder() + L"\\QxMenus.ini"), menus);
    EXPECT_EQ(ReadBytes(DockletFolder() + L"\\QxMenu.ini"), settings);
    EXPECT_EQ(ReadBytes(DockletFolder() + L"\\SKINS\\QxSkinMenuAqua.ini"), "tuned");
    EXPECT_EQ(ReadBytes(DockletFolder() + L"\\" + removed), ReadBytes(Shipped(L"x86\\Docklets\\QxMenu\\" + removed)))
        << "a shipped file that is missing comes back";
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, L"CLSID\\" + kClassId + L"\\InprocServer32", L"", KEY_WOW64_64KEY),
              opener + L"\\qxmenu64.dll");
}

// The uninstaller removes what it installed and unregisters both builds; of the user's INI
// files only those the user changed stay. Using the docklet in the dock is no change.
TEST_F(SilentSetup, UninstallLeavesOnlyTheIniFilesTheUserChanged) {
    struct Case {
        const char* name;
        std::vector<std::wstring> edited;
    };
    const Case cases[] = {
        {"nothing changed", {}},
        {"menus changed", {L"QxMenus.ini"}},
        {"both changed", {L"QxMenu.ini", L"QxMenus.ini"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Setup(SilentBoth()).exitCode, 0u);
        if (c.edited.empty()) {
            ProcessRun dockRun = DockClicksTheDocklet();
            EXPECT_EQ(dockRun.exitCode, 0u) << dockRun.output;
        }
        for (const std::wstring& name : c.edited) WriteBytes(DockletFolder() + L"\\" + name, Utf16Le(L"[Mine]\r\n"));

        ProcessRun removal = UninstallSilently();
        ASSERT_TRUE(removal.started);
        EXPECT_TRUE(removal.finished);
        EXPECT_EQ(ListTree(DockletFolder()), c.edited);
        for (const std::wstring& name : c.edited)
            EXPECT_EQ(ReadBytes(DockletFolder() + L"\\" + name), Utf16Le(L"[Mine]\r\n"));
        EXPECT_EQ(c.edited.empty(), GetFileAttributesW(DockletFolder().c_str()) == INVALID_FILE_ATTRIBUTES)
            << "the docklet's folder goes when nothing is left in it";
        EXPECT_EQ(ListTree(opener), std::vector<std::wstring>{L"qxfile.exe"});
        ExpectHandlerRegistered(false);
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell", KEY_WOW64_64KEY));
        EXPECT_FALSE(RegistryKeyExists(HKEY_USERS, L".DEFAULT\\Software\\Calden\\QXMenu"));
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY));
        for (const std::wstring& name : c.edited) DeleteFileW((DockletFolder() + L"\\" + name).c_str());
        RemoveDirectoryW(DockletFolder().c_str());
    }
}

// A folder that is missing or does not look right, or a /D= that NSIS cannot take, ends the
// silent run with code 2 and a message on the error output, before anything is written.
TEST_F(SilentSetup, WrongFoldersAndSwitchesEndWithCodeTwoAndChangeNothing) {
    const std::wstring file = root / L"a file";
    WriteBytes(file, "x");
    const std::wstring bare = root / L"bare";
    MakeFolders(bare);
    struct Case {
        const char* name;
        std::wstring arguments;
        std::wstring message;
    };
    const Case cases[] = {
        {"missing dock folder", L"/S /D=" + root / L"no dock", L"does not exist"},
        {"dock folder is a file", L"/S /D=" + file, L"/D=" + file + L" does not name a folder by its full path"},
        {"dock folder without Docklets", L"/S /D=" + bare, L"has no Docklets subfolder"},
        {"relative dock folder", L"/S /D=dock", L"/D=dock does not name a folder by its full path"},
        // A /D= that NSIS cannot take never leaves the docklet out while the extension goes in.
        {"quoted dock switch", L"/S \"/OPENER=" + opener + L"\" \"/D=" + dock + L"\"",
         L"\"/D=" + dock + L"\" cannot be used: give the dock's folder unquoted"},
        {"quoted dock folder", L"/S \"/OPENER=" + opener + L"\" /D=\"" + dock + L"\"",
         L"/D=\"" + dock + L"\" cannot be used"},
        {"empty dock switch", L"/S \"/OPENER=" + opener + L"\" /D=", L"/D= names no folder"},
        {"relative dock folder beside the opener's", L"/S \"/OPENER=" + opener + L"\" /D=dock",
         L"/D=dock does not name a folder by its full path"},
        {"opener folder is a file", L"/S \"/OPENER=" + file + L"\" /D=" + dock, L"is a file, not a folder"},
        {"relative opener folder", L"/S /OPENER=qxfile /D=" + dock, L"\"qxfile\" is not a full path"},
        {"missing opener folder", L"/S \"/OPENER=" + root / L"no opener" + L"\" /D=" + dock, L"does not exist"},
        {"opener folder without qxfile.exe", L"/S \"/OPENER=" + bare + L"\" /D=" + dock, L"qxfile.exe is not in"},
        {"unknown component", L"/S /COMPONENTS=docklet,menus /D=" + dock, L"Unknown component \"menus\""},
        {"extension without its folder", L"/S /COMPONENTS=shellext /D=" + dock, L"/OPENER=<folder>"},
        {"no folder at all", L"/S", L"Nothing to install"},
    };
    auto folders = [&] {
        std::vector<std::wstring> all;
        for (const std::wstring& folder : {dock, opener, bare}) {
            all.push_back(folder);
            for (const std::wstring& entry : ListTree(folder)) all.push_back(entry);
        }
        return all;
    };
    const std::vector<std::wstring> before = folders();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRun setup = Setup(c.arguments);
        ASSERT_TRUE(setup.finished);
        EXPECT_EQ(setup.exitCode, 2u) << setup.output;
        EXPECT_TRUE(Contains(setup.output, c.message)) << setup.output;
        EXPECT_EQ(folders(), before);
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY));
        ExpectHandlerRegistered(false);
    }
}

}  // namespace

namespace {

// Whether this system refuses to delete a library a process has loaded, as Windows does.
bool LoadedLibrariesResistDeletion(const std::wstring& library, const std::wstring& probe) {
    if (!CopyFileW(library.c_str(), probe.c_str(), FALSE)) return false;
    HMODULE loaded = LoadLibraryW(probe.c_str());
    const bool refused = loaded && !DeleteFileW(probe.c_str());
    if (loaded) FreeLibrary(loaded);
    DeleteFileW(probe.c_str());
    return refused;
}

// An upgrade while Explorer holds the extension: the old file moves aside (it goes at the next
// start of Windows), the new one takes its name, and setup says a restart is needed.
TEST_F(SilentSetup, ALibraryInUseIsMovedAsideReplacedAndReported) {
    ASSERT_EQ(Setup(SilentBoth()).exitCode, 0u);
    const std::wstring library = opener + L"\\qxmenu64.dll";
    if (!LoadedLibrariesResistDeletion(library, root / L"probe.dll"))
        GTEST_SKIP() << "this system deletes a library that a process has loaded: nothing is in use";
    HMODULE held = LoadLibraryW(library.c_str());
    ASSERT_NE(held, nullptr);
    ProcessRun upgrade = Setup(L"/S");
    FreeLibrary(held);

    EXPECT_EQ(upgrade.exitCode, 3010u) << upgrade.output;
    EXPECT_TRUE(Contains(upgrade.output, library)) << upgrade.output;
    EXPECT_EQ(ReadBytes(library), ReadBytes(Shipped(L"x64\\shellext\\qxmenu64.dll")));
    EXPECT_NE(GetFileAttributesW((library + L".old0").c_str()), INVALID_FILE_ATTRIBUTES);
    RegistryValue pending;
    ASSERT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                                  L"PendingFileRenameOperations", pending));
    const std::wstring renames(reinterpret_cast<const wchar_t*>(pending.data.data()), pending.data.size() / 2);
    EXPECT_NE(renames.find(library + L".old0"), std::wstring::npos) << "removed at the next start of Windows";
}

}  // namespace

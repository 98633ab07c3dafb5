// What the setup program does where Windows puts things in its way: files it cannot write,
// libraries that are gone, deployment tools that wait for the uninstaller, an installation
// that moves, folders the docklet cannot use or that ordinary users may change, and menus
// saved where a program without a manifest put them.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include "QxHandle.h"
#include "QxSetupFixture.h"
#include "QxSystemObjects.h"
#include "QxText.h"

using namespace qxtest;

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Contains(const std::string& text, const std::wstring& part) { return text.find(Utf8(part)) != std::string::npos; }

// A file opened as a scanner or an editor may hold it: no one else may read, write or delete it.
qx::TKernelHandle HoldWithoutSharing(const std::wstring& path) {
    return qx::TKernelHandle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
}

std::wstring KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

class SetupSafety : public SetupProgram {};

// Whether the folder's access list lets the built-in Users group change it and what it holds.
bool UsersMayChange(const std::wstring& folder) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return false;
    bool granted = false;
    for (DWORD i = 0; acl && i < acl->AceCount && !granted; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!GetAce(acl, i, reinterpret_cast<void**>(&ace)) || ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        LPWSTR sid = nullptr;
        if (!ConvertSidToStringSidW(&ace->SidStart, &sid)) continue;
        const DWORD modify = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
        granted = std::wstring(sid) == L"S-1-5-32-545" && (ace->Mask & modify) == modify &&
                  (ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) ==
                      (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
        LocalFree(sid);
    }
    LocalFree(descriptor);
    return granted;
}

// Whether every entry of the folder's access list came down from the folders above it.
bool KeepsOnlyInheritedRights(const std::wstring& folder) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return false;
    bool inherited = true;
    for (DWORD i = 0; acl && i < acl->AceCount && inherited; ++i) {
        ACE_HEADER* ace = nullptr;
        inherited = GetAce(acl, i, reinterpret_cast<void**>(&ace)) && (ace->AceFlags & INHERITED_ACE);
    }
    LocalFree(descriptor);
    return inherited;
}

// The docklet's folder holds the library every user's dock loads and the uninstaller an
// administrator runs: under Program Files as anywhere else, setup grants no one any right
// on it, and runs no icacls. (Wine keeps no access lists, so there only the first holds; on
// Windows the folder keeps only the rights it inherits.)
TEST_F(SetupSafety, UnderProgramFilesTheDockletsFolderKeepsTheRightsItInherits) {
    const std::wstring programDock =
        KnownFolder(CSIDL_PROGRAM_FILESX86) + L"\\Qx Test Dock " + std::to_wstring(GetCurrentProcessId());
    struct RemovedAfter {
        std::wstring folder;
        ~RemovedAfter() { DeleteTree(folder); }
    } removed{programDock};
    MakeFolders(programDock + L"\\Docklets");
    const std::wstring setup = L"\"" + DistFolder() + L"\\QxMenu-setup.exe\" /S /D=";
    const std::vector<std::pair<std::wstring, std::wstring>> environment = {{L"TEMP", temp}, {L"TMP", temp}};

    ProcessRun underPrograms = RunAndWait(setup + programDock, work, 240000, environment);
    EXPECT_EQ(underPrograms.exitCode, 0u) << underPrograms.output;
    const std::wstring docklet = programDock + L"\\Docklets\\QxMenu";
    EXPECT_TRUE(Exists(docklet + L"\\QxMenu.dll"));
    EXPECT_FALSE(Contains(underPrograms.output, L"icacls")) << underPrograms.output;
    EXPECT_FALSE(UsersMayChange(docklet));
    if (!RunningUnderWine()) {
        EXPECT_TRUE(KeepsOnlyInheritedRights(docklet));
    }
    EXPECT_FALSE(UsersMayChange(programDock)) << "nor anything above it";
    ASSERT_TRUE(UninstallSilently().finished);
    EXPECT_FALSE(Exists(docklet));
}

// A write that fails ends a silent run with code 4 and the file's name, never with 0; the
// library it was to replace is still the one that was there, and the run can be removed.
TEST_F(SetupSafety, AFileHeldOpenEndsTheRunWithCodeFourNamingIt) {
    struct Case {
        const char* name;
        std::wstring held;      // held open during the upgrade
        std::wstring reported;  // the file the message names
        bool stale;             // a leftover that goes once it is let go
    };
    const std::wstring library = opener + L"\\qxmenu64.dll";
    const Case cases[] = {
        {"the uninstaller", DockletFolder() + L"\\QxMenu-uninstall.exe", DockletFolder() + L"\\QxMenu-uninstall.exe", false},
        {"a library's new file", library + L".new", library, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Setup(SilentBoth()).exitCode, 0u);
        const std::string earlier = ReadBytes(library) + "earlier";
        WriteBytes(library, earlier);
        ProcessRun upgrade;
        {
            qx::TKernelHandle held = HoldWithoutSharing(c.held);
            ASSERT_TRUE(held);
            upgrade = Setup(L"/S");
        }
        ASSERT_TRUE(upgrade.finished);
        EXPECT_EQ(upgrade.exitCode, 4u) << upgrade.output;
        EXPECT_TRUE(Contains(upgrade.output, c.reported)) << upgrade.output;
        EXPECT_EQ(ReadBytes(library), earlier) << "the library there stays as it was";
        EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY));

        if (c.stale) DeleteFileW(c.held.c_str());
        ProcessRun removal = UninstallSilently();
        EXPECT_TRUE(removal.finished);
        EXPECT_EQ(ListTree(DockletFolder()), std::vector<std::wstring>{});
        EXPECT_EQ(ListTree(opener), std::vector<std::wstring>{L"qxfile.exe"});
        ExpectHandlerRegistered(false);
    }
}

// A library deleted by hand cannot unregister itself: the uninstaller removes what its
// registration wrote, in both views.
TEST_F(SetupSafety, UninstallLeavesNothingRegisteredWhenALibraryIsGone) {
    ASSERT_EQ(Setup(SilentBoth()).exitCode, 0u);
    ASSERT_TRUE(DeleteFileW((opener + L"\\qxmenu64.dll").c_str()));
    ProcessRun removal = UninstallSilently();
    ASSERT_TRUE(removal.finished);
    EXPECT_EQ(removal.exitCode, 0u) << removal.output;
    ExpectHandlerRegistered(false);
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell", view));
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, L"TypeLib\\{746D35D5-AA6C-4D5C-BDBA-8F24CF78F0B5}", view));
    }
    EXPECT_EQ(ListTree(opener), std::vector<std::wstring>{L"qxfile.exe"});
}

// A deployment tool starts the quiet command and waits for that one process: when it ends,
// its code is the uninstaller's and everything is gone but, where the running program's file
// cannot even be moved (Wine), that file, which a copy of it deletes with its folder once it
// has ended.
TEST_F(SetupSafety, TheQuietCommandWaitsAndReturnsTheUninstallersCode) {
    ASSERT_EQ(Setup(SilentBoth()).exitCode, 0u);
    const std::wstring command = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, L"QuietUninstallString", KEY_WOW64_32KEY);
    ASSERT_FALSE(command.empty());
    DWORD code = STILL_ACTIVE;
    std::vector<std::wstring> docklet, extension;
    bool listed = true;
    ProcessRun removal = Run(command, L"", [&](HANDLE process) {
        if (WaitForSingleObject(process, 240000) != WAIT_OBJECT_0) return;
        GetExitCodeProcess(process, &code);
        docklet = ListTree(DockletFolder());
        extension = ListTree(opener);
        listed = RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY);
    });
    ASSERT_TRUE(removal.finished);
    EXPECT_EQ(code, 0u) << removal.output;
    EXPECT_TRUE(docklet.empty() || docklet == std::vector<std::wstring>{L"QxMenu-uninstall.exe"}) << docklet.size();
    EXPECT_FALSE(Exists(DockletFolder())) << "the uninstaller's own folder goes too";
    EXPECT_EQ(extension, std::vector<std::wstring>{L"qxfile.exe"});
    EXPECT_FALSE(listed);
}

// A second installation into other folders takes the user's menus along and leaves nothing
// of ours in the first ones: no files, no registration of the old libraries.
TEST_F(SetupSafety, InstallingIntoOtherFoldersMovesTheMenusAndRemovesTheOldInstallation) {
    ASSERT_EQ(Setup(SilentBoth()).exitCode, 0u);
    const std::string menus = Utf16Le(L"[Mine]\r\nNotes = \"IS\",,\"notepad.exe\",\"\",3,\"\"\r\n");
    const std::string backup = Utf16Le(L"[Before]\r\n");
    WriteBytes(DockletFolder() + L"\\QxMenus.ini", menus);
    WriteBytes(DockletFolder() + L"\\QxMenus.ini.bak", backup);

    const std::wstring dock2 = root / L"Other Dock";
    const std::wstring opener2 = root / L"Other Opener";
    MakeFolders(dock2 + L"\\Docklets");
    MakeFolders(opener2);
    ASSERT_TRUE(CopyFileW((opener + L"\\qxfile.exe").c_str(), (opener2 + L"\\qxfile.exe").c_str(), FALSE));
    ProcessRun second = Setup(L"/S \"/OPENER=" + opener2 + L"\" /D=" + dock2);
    ASSERT_EQ(second.exitCode, 0u) << second.output;

    const std::wstring docklet2 = dock2 + L"\\Docklets\\QxMenu";
    EXPECT_EQ(ReadBytes(docklet2 + L"\\QxMenus.ini"), menus);
    EXPECT_EQ(ReadBytes(docklet2 + L"\\QxMenus.ini.bak"), backup);
    EXPECT_TRUE(Exists(docklet2 + L"\\QxMenu.dll"));
    EXPECT_FALSE(Exists(DockletFolder())) << "nothing of ours is left in the first dock";
    EXPECT_EQ(ListTree(opener), std::vector<std::wstring>{L"qxfile.exe"});
    const std::wstring server = L"CLSID\\" + kClassId + L"\\InprocServer32";
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, server, L"", KEY_WOW64_64KEY), opener2 + L"\\qxmenu64.dll");
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, server, L"", KEY_WOW64_32KEY), opener2 + L"\\qxmenu.dll");
    ExpectHandlerRegistered(true);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, L"QxDockFolder", KEY_WOW64_32KEY), dock2);

    ASSERT_TRUE(UninstallSilently().finished);
    EXPECT_EQ(ListTree(docklet2), (std::vector<std::wstring>{L"QxMenus.ini", L"QxMenus.ini.bak"}));
    EXPECT_EQ(ListTree(opener2), std::vector<std::wstring>{L"qxfile.exe"});
    ExpectHandlerRegistered(false);
}

// Files users tune (skins, pictures, the sample folder) are kept when they differ from what
// setup shipped, as the menus and settings are.
TEST_F(SetupSafety, UninstallKeepsTheSkinsAndBackupsTheUserChanged) {
    ASSERT_EQ(Setup(SilentBoth()).exitCode, 0u);
    WriteBytes(DockletFolder() + L"\\SKINS\\QxSkinMenuDark.ini", "tuned");
    WriteBytes(DockletFolder() + L"\\QxMenu.ini.bak", "older settings");
    ASSERT_TRUE(UninstallSilently().finished);
    EXPECT_EQ(ListTree(DockletFolder()),
              (std::vector<std::wstring>{L"QxMenu.ini.bak", L"SKINS\\", L"SKINS\\QxSkinMenuDark.ini"}));
    EXPECT_EQ(ReadBytes(DockletFolder() + L"\\SKINS\\QxSkinMenuDark.ini"), "tuned");
}

// The user's menus in the user's own folders are the user's data, which an uninstall leaves
// alone: here the VirtualStore copy an older version's saves made. What a save left behind
// when its process ended half way goes with the docklet's folder.
TEST_F(SetupSafety, UninstallLeavesTheUsersOwnCopiesAndRemovesLeftoverNewFiles) {
    ASSERT_EQ(Setup(SilentBoth()).exitCode, 0u);
    const std::wstring virtualStore =
        KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\VirtualStore\\" + DockletFolder().substr(3);
    MakeFolders(virtualStore);
    const std::string menus = Utf16Le(L"[Saved by a legacy dock]\r\n");
    WriteBytes(virtualStore + L"\\QxMenus.ini", menus);
    WriteBytes(DockletFolder() + L"\\QxMenus.ini.4242.new", "half a save");
    ProcessRun removal = UninstallSilently();
    const std::string kept = ReadBytes(virtualStore + L"\\QxMenus.ini");
    DeleteTree(KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\VirtualStore\\" + root.Path().substr(3));
    ASSERT_TRUE(removal.finished);
    EXPECT_FALSE(Exists(DockletFolder())) << "nothing of ours is left in the docklet's folder";
    EXPECT_EQ(kept, menus);
}

// The dock hands the docklet its folder in the system code page: a folder whose name it
// cannot hold is refused in silent mode, before anything is written.
TEST_F(SetupSafety, ADockFolderOutsideTheCodePageIsRefused) {
    const std::wstring name = L"Dock \u0E01\u0E02";  // Thai, in no Western or Chinese code page
    BOOL lossy = FALSE;
    char bytes[64];
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, bytes, sizeof bytes, nullptr, &lossy);
    if (!lossy || GetACP() == CP_UTF8) GTEST_SKIP() << "this system's code page holds the name";
    const std::wstring odd = root / name;
    MakeFolders(odd + L"\\Docklets");
    ProcessRun setup = Setup(L"/S /D=" + odd);
    EXPECT_EQ(setup.exitCode, 2u) << setup.output;
    EXPECT_TRUE(Contains(setup.output, L"code page")) << setup.output;
    EXPECT_EQ(ListTree(odd), std::vector<std::wstring>{L"Docklets\\"});
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY));
}

// Everyone may change the opener's folder: a silent run refuses with code 5 unless told to go
// on. (Wine shows a folder's rights for Everyone only; the check reads the same access
// list entries for the other groups of ordinary users.)
TEST_F(SetupSafety, AnOpenerFolderOrdinaryUsersMayChangeIsRefusedUnlessAllowed) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FA;;;WD)",
                                                                     SDDL_REVISION_1, &descriptor, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted);
    std::wstring folder = opener;
    const DWORD set = SetNamedSecurityInfoW(folder.data(), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                            nullptr, acl, nullptr);
    LocalFree(descriptor);
    ASSERT_EQ(set, static_cast<DWORD>(ERROR_SUCCESS));

    ProcessRun refused = Setup(L"/S \"/OPENER=" + opener + L"\"");
    EXPECT_EQ(refused.exitCode, 5u) << refused.output;
    EXPECT_TRUE(Contains(refused.output, L"Everyone")) << refused.output;
    EXPECT_TRUE(Contains(refused.output, L"/ALLOWWRITABLEOPENER")) << refused.output;
    EXPECT_EQ(ListTree(opener), std::vector<std::wstring>{L"qxfile.exe"});
    ExpectHandlerRegistered(false);

    ProcessRun allowed = Setup(L"/S /ALLOWWRITABLEOPENER \"/OPENER=" + opener + L"\"");
    EXPECT_EQ(allowed.exitCode, 0u) << allowed.output;
    ExpectHandlerRegistered(true);
}

}  // namespace

// DllRegisterServer and DllUnregisterServer, checked in the registry.
#include <gtest/gtest.h>

#include "QxShellextSandbox.h"
#include "QxTestRegistry.h"

using namespace qxtest;

namespace {

const std::wstring kClassId = L"{E759134B-7653-48AC-A4BF-035AE4CD42DD}";
const std::wstring kLibraryId = L"{746D35D5-AA6C-4D5C-BDBA-8F24CF78F0B5}";
// Values under this key are named by class id; RegisteredEntries expects one under both
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
const std::wstring kApproved = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const std::wstring kClassKey = L"CLSID\\" + kClassId;
const std::wstring kInterfaceKey = L"Interface\\{2E8B6EBA-DEEC-4F7F-AC2B-7074050F4DF6}";
// Read below HKEY_USERS, in the default user profile.
const std::wstring kDefaultUserKey = L".DEFAULT\\Software\\Calden\\QXMenu";
// The five shell keys the handler is registered under: every file type, directories, folders,
// drives and the background of a directory window.
const wchar_t* const kHandlerKinds[] = {L"*", L"Directory", L"Folder", L"Drive", L"Directory\\Background"};

// The extension's handler entry below one of those keys, for example
// Drive\shellex\ContextMenuHandlers\QXMenuShell.
std::wstring HandlerKey(const std::wstring& kind) { return kind + L"\\shellex\\ContextMenuHandlers\\QXMenuShell"; }

std::wstring TypeLibraryKey() {
    // The type library's path is registered per platform; a build with 8-byte pointers expects the
    // win64 key.
    return L"TypeLib\\" + kLibraryId + (sizeof(void*) == 8 ? L"\\1.0\\0\\win64" : L"\\1.0\\0\\win32");
}

// One expected REG_SZ value; an empty name means the key's default value.
struct Expected {
    HKEY hive;
    std::wstring key;
    std::wstring name;
    std::wstring data;
};

class QxMenuRegistration : public ::testing::Test {
protected:
    // Clearing both before and after keeps each test from seeing another test's registration, and
    // keeps a failed test from leaving one behind.
    void SetUp() override { RemoveEverything(); }
    void TearDown() override { RemoveEverything(); }

    // Registration is machine-wide: start and end with none of it, ours or left by others.
    void RemoveEverything() {
        // Unregistration runs first. The deletions after it remove what it leaves on purpose: the
        // default user's switch, another program's handler, and the ProgID key that a foreign
        // subkey keeps alive.
        sandbox.UnregisterServer();
        RegDeleteTreeW(HKEY_USERS, L".DEFAULT\\Software\\Calden");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Directory\\shellex\\ContextMenuHandlers\\QxTestOtherHandler");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell");
        // Removes the machine approval planted by the pre-NT test, which unregistration on that
        // family leaves in place.
        DeleteRegistryValue(HKEY_LOCAL_MACHINE, kApproved, kClassId);
    }

    std::vector<Expected> RegisteredEntries() const {
        // Every value that registration must write, with its hive and data.
        std::vector<Expected> entries = {
            {HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell.1", L"", L"QXMenuShell Class"},
            {HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell.1\\CLSID", L"", kClassId},
            {HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell", L"", L"QXMenuShell Class"},
            {HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell\\CLSID", L"", kClassId},
            {HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell\\CurVer", L"", L"QXMenuShell.QXMenuShell.1"},
            {HKEY_CLASSES_ROOT, kClassKey, L"", L"QXMenuShell Class"},
            {HKEY_CLASSES_ROOT, kClassKey + L"\\ProgID", L"", L"QXMenuShell.QXMenuShell.1"},
            {HKEY_CLASSES_ROOT, kClassKey + L"\\VersionIndependentProgID", L"", L"QXMenuShell.QXMenuShell"},
            {HKEY_CLASSES_ROOT, kClassKey + L"\\InprocServer32", L"", sandbox.DllPath()},
            {HKEY_CLASSES_ROOT, kClassKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
            {HKEY_CLASSES_ROOT, kClassKey + L"\\TypeLib", L"", kLibraryId},
            {HKEY_LOCAL_MACHINE, kApproved, kClassId, L"SimpleShlExt extension"},
            {HKEY_CURRENT_USER, kApproved, kClassId, L"QXMenuShell"},
            {HKEY_USERS, kDefaultUserKey, L"Contextmenu", L"1"},
            {HKEY_CLASSES_ROOT, TypeLibraryKey(), L"", sandbox.DllPath()},
        };
        // Adds one handler entry per kind, giving 20 entries in all.
        for (const wchar_t* kind : kHandlerKinds) entries.push_back({HKEY_CLASSES_ROOT, HandlerKey(kind), L"", kClassId});
        return entries;
    }

    void ExpectRegistered() const {
        for (const Expected& entry : RegisteredEntries()) {
            // The trace names the key and value, since the list is long.
            SCOPED_TRACE(Utf8(entry.key + L" | " + entry.name));
            RegistryValue value;
            // A missing value ends the check here, because the comparisons after it would have
            // nothing to read.
            ASSERT_TRUE(ReadRegistryValue(entry.hive, entry.key, entry.name, value));
            EXPECT_EQ(static_cast<DWORD>(REG_SZ), value.type);
            EXPECT_EQ(Utf8(entry.data), Utf8(value.Text()));
            // The stored size must count the terminating NUL: "1" is stored as 2 wide characters,
            // which is 4 bytes.
            EXPECT_EQ((entry.data.size() + 1) * sizeof(wchar_t), value.data.size()) << "NUL counted in the size";
        }
        // Only the key's presence is checked, not any value in it.
        EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, kClassKey + L"\\Programmable"));
        // The interface's TypeLib key, expected because IQXMenu is a dual interface.
        EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, kInterfaceKey + L"\\TypeLib")) << "the dual interface";
    }

    // Everything registration writes, for comparing two states.
    std::map<std::wstring, std::string> Snapshot() const {
        // Compares only the keys that registration touches, so unrelated changes elsewhere in the
        // registry make no difference.
        std::map<std::wstring, std::string> all;
        // Each value found under a root is stored under key\name, mapped to its raw bytes.
        auto add = [&](HKEY hive, const std::wstring& key) {
            for (auto& [name, data] : RegistrySnapshot(hive, key)) all[key + L"\\" + name] = data;
        };
        add(HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell.1");
        add(HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell");
        add(HKEY_CLASSES_ROOT, kClassKey);
        add(HKEY_CLASSES_ROOT, L"TypeLib\\" + kLibraryId);
        add(HKEY_USERS, kDefaultUserKey);
        for (const wchar_t* kind : kHandlerKinds) add(HKEY_CLASSES_ROOT, HandlerKey(kind));
        // The two approvals share a key and a name, so each entry's name carries the hive handle's
        // number to keep them apart.
        for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            RegistryValue value;
            if (ReadRegistryValue(hive, kApproved, kClassId, value)) all[L"Approved" + std::to_wstring(reinterpret_cast<UINT_PTR>(hive))] = value.data;
        }
        return all;
    }

    ShellextSandbox sandbox;
};

// GetVersion as the pre-NT family reports it: the top bit set.
DWORD WINAPI PreNtGetVersion() { return 0xC0000A04; }

using RegOpenKeyFunction = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY);
using RegCreateKeyFunction = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, const SECURITY_ATTRIBUTES*,
                                              PHKEY, LPDWORD);
// Real entry points saved from the patches, for every call the replacement functions pass on.
RegOpenKeyFunction g_realOpen = nullptr;
RegCreateKeyFunction g_realCreate = nullptr;

// An unelevated user: the machine-wide approval list cannot be written.
LSTATUS WINAPI OpenWithoutMachineRights(HKEY hive, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result) {
    // Comparison is case-insensitive, as registry names are. Only opening that key with write
    // access is refused, so reads of it still work.
    if (hive == HKEY_LOCAL_MACHINE && subKey && _wcsicmp(subKey, kApproved.c_str()) == 0 && (access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    return g_realOpen(hive, subKey, options, access, result);
}

// A registry that refuses the version-dependent ProgID key, in the middle of the script.
LSTATUS WINAPI CreateRefusingProgId(HKEY parent, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                                    REGSAM access, const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition) {
    // Matches only this exact relative name, so the version-independent ProgID key without ".1" is
    // still created.
    if (subKey && _wcsicmp(subKey, L"QXMenuShell.QXMenuShell.1") == 0) return ERROR_ACCESS_DENIED;
    return g_realCreate(parent, subKey, reserved, className, options, access, security, result, disposition);
}

}  // namespace

TEST_F(QxMenuRegistration, WritesTheScriptTheTypeLibraryAndItsOwnEntries) {
    // DllRegisterServer must succeed and write every expected value.
    ASSERT_EQ(S_OK, sandbox.RegisterServer());
    ExpectRegistered();
}

TEST_F(QxMenuRegistration, RegisteringTwiceGivesTheSameContent) {
    ASSERT_EQ(S_OK, sandbox.RegisterServer());
    // Taken after the first registration, to compare with the state after the second.
    const auto once = Snapshot();
    // ForceRemove keys are written anew: what was added below them goes.
    WriteRegistryString(HKEY_CLASSES_ROOT, kClassKey + L"\\Stale", L"", L"left over");
    WriteRegistryString(HKEY_CLASSES_ROOT, HandlerKey(L"Drive") + L"\\Stale", L"", L"left over");
    // Registering over an existing registration must succeed too and leave exactly the first
    // snapshot.
    ASSERT_EQ(S_OK, sandbox.RegisterServer());
    EXPECT_EQ(once, Snapshot());
    // The stray key below the class key is checked directly as well.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kClassKey + L"\\Stale"));
}

TEST_F(QxMenuRegistration, UnregisteringRemovesItsKeysAndLeavesWhatOthersUse) {
    // Registers first so that the keys belonging to other programs can be placed among the
    // extension's own keys.
    ASSERT_EQ(S_OK, sandbox.RegisterServer());
    // Keys of other programs below ours and beside ours.
    WriteRegistryString(HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell\\OtherProgram", L"", L"theirs");
    WriteRegistryString(HKEY_CLASSES_ROOT, L"Directory\\shellex\\ContextMenuHandlers\\QxTestOtherHandler", L"", L"{0}");

    EXPECT_EQ(S_OK, sandbox.UnregisterServer());

    // These are keys the extension owns outright, including the dual interface's key, and all must
    // be gone.
    for (const std::wstring& gone : {HandlerKey(L"*"), kClassKey, std::wstring(L"QXMenuShell.QXMenuShell.1"),
                                     std::wstring(L"QXMenuShell.QXMenuShell\\CLSID"),
                                     std::wstring(L"QXMenuShell.QXMenuShell\\CurVer"), HandlerKey(L"Directory"),
                                     HandlerKey(L"Folder"), HandlerKey(L"Drive"), HandlerKey(L"Directory\\Background"),
                                     TypeLibraryKey(), kInterfaceKey})
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, gone)) << Utf8(gone);
    // The shared parent keys stay for these four kinds; Directory's still holds another program's
    // handler.
    for (const std::wstring kind : {L"Directory", L"Folder", L"Drive", L"Directory\\Background"}) {
        EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, kind + L"\\shellex\\ContextMenuHandlers")) << Utf8(kind);
    }
    // The version-independent ProgID key survives because a foreign key lies below it, while its
    // CLSID and CurVer subkeys went.
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, L"QXMenuShell.QXMenuShell\\OtherProgram"))
        << "a key that still holds another program's key stays";
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, L"Directory\\shellex\\ContextMenuHandlers\\QxTestOtherHandler"));

    RegistryValue value;
    // The approval is removed from both hives.
    EXPECT_FALSE(ReadRegistryValue(HKEY_LOCAL_MACHINE, kApproved, kClassId, value));
    EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kApproved, kClassId, value))
        << "an uninstalled handler leaves no approval behind";
    EXPECT_TRUE(ReadRegistryValue(HKEY_USERS, kDefaultUserKey, L"Contextmenu", value)) << "the default user's switch stays";
}

TEST_F(QxMenuRegistration, RegisteredClassIsCreatedThroughCom) {
    ASSERT_EQ(S_OK, sandbox.RegisterServer());
    // Apartment-threaded, matching the ThreadingModel that registration writes.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        // The block ends both pointers' lives before CoUninitialize, so their releases reach the
        // object while COM is still set up on this thread.
        qx::TComPtr<IContextMenu> menu;
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_QXMenuShell, nullptr, CLSCTX_INPROC_SERVER, IID_IContextMenu,
                                         menu.PutVoid()));
        qx::TComPtr<IShellExtInit> init;
        ASSERT_TRUE(menu);
        // The created object must also answer IShellExtInit, which the shell uses to hand a
        // context-menu handler its selection.
        EXPECT_EQ(S_OK, menu->QueryInterface(IID_IShellExtInit, init.PutVoid()));
    }
    CoUninitialize();
}

TEST_F(QxMenuRegistration, Regsvr32RegistersAndRemovesIt) {
    auto run = [&](const std::wstring& arguments) -> DWORD {
        // Options come first, each with its own trailing space, then the quoted DLL path, so
        // unregistering reads regsvr32.exe /s /u "path". The /s switch keeps regsvr32 from showing
        // a message box that would block the wait.
        std::wstring commandLine = L"regsvr32.exe /s " + arguments + L"\"" + sandbox.DllPath() + L"\"";
        STARTUPINFOW startup = {sizeof startup};
        PROCESS_INFORMATION process = {};
        // CreateProcessW may write into the command line, hence the writable buffer from data().
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return 0xFFFFFFFF;
        qx::TKernelHandle thread(process.hThread);
        qx::TKernelHandle started(process.hProcess);
        // Waits at most a minute. A process still running then reports STILL_ACTIVE rather than 0,
        // which fails the assertion.
        WaitForSingleObject(started.Get(), 60000);
        // Stays 0xFFFFFFFF if the exit code cannot be read, the same value returned when the
        // process cannot start.
        DWORD code = 0xFFFFFFFF;
        GetExitCodeProcess(started.Get(), &code);
        return code;
    };
    // An exit code of 0 means regsvr32 reported success.
    ASSERT_EQ(0u, run(L""));
    ExpectRegistered();
    ASSERT_EQ(0u, run(L"/u "));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, HandlerKey(L"*")));
}

TEST_F(QxMenuRegistration, PreNtSystemLeavesTheMachineApprovalAlone) {
    // Only the extension's own import of GetVersion is replaced, so for the whole test the
    // extension sees the pre-NT result.
    ImportPatch version(sandbox.Module(), "kernel32.dll", "GetVersion", reinterpret_cast<void*>(&PreNtGetVersion));
    ASSERT_TRUE(version.Patched());
    RegistryValue value;
    ASSERT_EQ(S_OK, sandbox.RegisterServer());
    // On that family the machine approval is not written, while the handler registration still is.
    EXPECT_FALSE(ReadRegistryValue(HKEY_LOCAL_MACHINE, kApproved, kClassId, value));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, HandlerKey(L"*")));

    // A value left by someone else must survive unregistration on that family.
    WriteRegistryString(HKEY_LOCAL_MACHINE, kApproved, kClassId, L"planted");
    EXPECT_EQ(S_OK, sandbox.UnregisterServer());
    ASSERT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, kApproved, kClassId, value));
    EXPECT_EQ(L"planted", value.Text());
}

TEST_F(QxMenuRegistration, WithoutRightsToTheMachineApprovalNothingIsWritten) {
    ImportPatch open(sandbox.Module(), "advapi32.dll", "RegOpenKeyExW",
                     reinterpret_cast<void*>(&OpenWithoutMachineRights));
    ASSERT_TRUE(open.Patched());
    g_realOpen = reinterpret_cast<RegOpenKeyFunction>(open.Original());
    // Taken before registering, so any write at all shows up as a difference.
    const auto before = Snapshot();

    // With write access to the machine approval refused, registration fails and leaves none of its
    // values, not even the handler keys or the default user's switch.
    EXPECT_EQ(E_ACCESSDENIED, sandbox.RegisterServer());
    EXPECT_EQ(before, Snapshot());
    for (const wchar_t* kind : kHandlerKinds) EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, HandlerKey(kind)));
    EXPECT_FALSE(RegistryKeyExists(HKEY_USERS, kDefaultUserKey));
}

TEST_F(QxMenuRegistration, ScriptFailureIsReportedAndTheOwnEntriesAreStillWritten) {
    ImportPatch create(sandbox.Module(), "advapi32.dll", "RegCreateKeyExW",
                       reinterpret_cast<void*>(&CreateRefusingProgId));
    ASSERT_TRUE(create.Patched());
    g_realCreate = reinterpret_cast<RegCreateKeyFunction>(create.Original());

    // A refused key in the script makes registration fail with the refusal's code, while the
    // entries written apart from the script are still written.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), sandbox.RegisterServer());
    RegistryValue value;
    EXPECT_TRUE(ReadRegistryValue(HKEY_CLASSES_ROOT, HandlerKey(L"*"), L"", value));
    EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kApproved, kClassId, value));
    EXPECT_TRUE(ReadRegistryValue(HKEY_USERS, kDefaultUserKey, L"Contextmenu", value));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, TypeLibraryKey())) << "the type library comes after the script";
}

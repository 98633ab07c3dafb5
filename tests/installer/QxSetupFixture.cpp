/*
 * The fixture's shared registry names and the SetupProgram steps. SetUp makes the test's folders,
 * puts a qxfile.exe in the opener folder, saves the pending-renames value and clears any earlier
 * installation; TearDown clears it again and puts that value back. Setup and UninstallSilently
 * both go through Run, so every program starts in the work folder with TEMP and TMP pointed at the
 * test's temp folder.
 */
#include "QxSetupFixture.h"

#include "QxHandle.h"
#include "QxText.h"

#include <gtest/gtest.h>

namespace qxtest {

// RemoveInstallation deletes this class's CLSID key and its Approved values in both views.
const std::wstring kClassId = L"{E759134B-7653-48AC-A4BF-035AE4CD42DD}";
const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QxMenu";
// Each kind holds a QXMenuShell key under shellex\ContextMenuHandlers, built by HandlerKey.
const std::vector<std::wstring> kHandlerKinds = {L"*", L"Directory", L"Folder", L"Drive", L"Directory\\Background"};

namespace {

const std::wstring kLibraryId = L"{746D35D5-AA6C-4D5C-BDBA-8F24CF78F0B5}";
const std::wstring kInterfaceId = L"{2E8B6EBA-DEEC-4F7F-AC2B-7074050F4DF6}";
const std::wstring kApproved = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const std::wstring kSessionManager = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPendingRenames[] = L"PendingFileRenameOperations";
// Every removal loop and the CLSID check go through both views, 64-bit first.
const REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

// If the parent cannot be opened in this view, nothing is deleted and no error is reported. An
// empty parent opens the hive itself, so the name is deleted straight under the hive.
void DeleteKeyTree(HKEY hive, const std::wstring& parent, const std::wstring& name, REGSAM view) {
    qx::TRegKey key;
    if (RegOpenKeyExW(hive, parent.c_str(), 0, KEY_ALL_ACCESS | view, key.Put()) == ERROR_SUCCESS)
        RegDeleteTreeW(key.Get(), name.c_str());
}

void DeleteValue(HKEY hive, const std::wstring& subKey, const std::wstring& name, REGSAM view) {
    qx::TRegKey key;
    if (RegOpenKeyExW(hive, subKey.c_str(), 0, KEY_SET_VALUE | view, key.Put()) == ERROR_SUCCESS)
        RegDeleteValueW(key.Get(), name.c_str());
}

}  // namespace

std::wstring HandlerKey(const std::wstring& kind) { return kind + L"\\shellex\\ContextMenuHandlers\\QXMenuShell"; }

std::wstring DistFolder() {
    // Slashes become backslashes, so a source folder "/src/qx" gives "Z:\src\qx\dist".
    std::wstring path = L"Z:" + qx::FromUtf8(QX_SOURCE_DIR "/dist");
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

std::wstring RegistryText(HKEY hive, const std::wstring& subKey, const std::wstring& name, REGSAM view) {
    RegistryValue value;
    // A missing value and an empty one both give "", so callers cannot tell them apart.
    if (!ReadRegistryValue(hive, subKey, name, value, view)) return L"";
    return value.Text();
}

void SetupProgram::SetUp() {
    // An ASSERT failing in SetUp skips the test body.
    ASSERT_NE(GetFileAttributesW((DistFolder() + L"\\QxMenu-setup.exe").c_str()), INVALID_FILE_ATTRIBUTES)
        << "dist\\QxMenu-setup.exe is missing: ./run build makes it";
    MakeFolders(dock + L"\\Docklets");
    MakeFolders(opener);
    MakeFolders(temp);
    MakeFolders(work);
    ASSERT_TRUE(CopyFileW((DistFolder() + L"\\x64\\tools\\qxfile.exe").c_str(), (opener + L"\\qxfile.exe").c_str(), FALSE));
    RegistryValue pending;
    // The raw bytes are kept so that TearDown can write them back unchanged, as REG_MULTI_SZ.
    hadPendingRenames_ = ReadRegistryValue(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames, pending);
    pendingRenames_ = pending.data;
    // Runs after the folders exist, so each test starts with nothing of ours registered.
    RemoveInstallation();
}

void SetupProgram::TearDown() {
    // The registry is cleared before the saved renames are restored.
    RemoveInstallation();
    // What a removal scheduled for the next start of Windows lay in the test's folders.
    if (hadPendingRenames_) {
        qx::TRegKey key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager.c_str(), 0, KEY_SET_VALUE, key.Put()) == ERROR_SUCCESS)
            RegSetValueExW(key.Get(), kPendingRenames, 0, REG_MULTI_SZ,
                           reinterpret_cast<const BYTE*>(pendingRenames_.data()), static_cast<DWORD>(pendingRenames_.size()));
    } else {
        // View 0 uses the test process's own registry view.
        DeleteValue(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames, 0);
    }
}

// Everything a registration of either build and the setup program write, in both views.
void SetupProgram::RemoveInstallation() const {
    for (REGSAM view : kViews) {
        DeleteKeyTree(HKEY_CLASSES_ROOT, L"CLSID", kClassId, view);
        DeleteKeyTree(HKEY_CLASSES_ROOT, L"TypeLib", kLibraryId, view);
        DeleteKeyTree(HKEY_CLASSES_ROOT, L"Interface", kInterfaceId, view);
        DeleteKeyTree(HKEY_CLASSES_ROOT, L"", L"QXMenuShell.QXMenuShell", view);
        DeleteKeyTree(HKEY_CLASSES_ROOT, L"", L"QXMenuShell.QXMenuShell.1", view);
        for (const std::wstring& kind : kHandlerKinds)
            DeleteKeyTree(HKEY_CLASSES_ROOT, kind + L"\\shellex\\ContextMenuHandlers", L"QXMenuShell", view);
        DeleteValue(HKEY_LOCAL_MACHINE, kApproved, kClassId, view);
        DeleteValue(HKEY_CURRENT_USER, kApproved, kClassId, view);
        DeleteKeyTree(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", L"QxMenu", view);
    }
    // Deleted once, outside the view loop.
    RegDeleteTreeW(HKEY_USERS, L".DEFAULT\\Software\\Calden");
}

void SetupProgram::ExpectHandlerRegistered(bool registered) const {
    for (REGSAM view : kViews)
        EXPECT_EQ(registered, RegistryKeyExists(HKEY_CLASSES_ROOT, L"CLSID\\" + kClassId, view))
            << (view == KEY_WOW64_64KEY ? "64-bit view" : "32-bit view");
    // The handler keys are checked only in the default view, once for both.
    for (const std::wstring& kind : kHandlerKinds)
        EXPECT_EQ(registered, RegistryKeyExists(HKEY_CLASSES_ROOT, HandlerKey(kind))) << Utf8(kind);
}

ProcessRun SetupProgram::Setup(const std::wstring& arguments, const UserActions& user) const {
    // The path is quoted because it may contain blanks. Arguments follow a space even when they
    // are empty.
    return Run(L"\"" + DistFolder() + L"\\QxMenu-setup.exe\" " + arguments, L"", user);
}

std::wstring SetupProgram::SilentBoth() const { return L"/S \"/OPENER=" + opener + L"\" /D=" + dock; }

ProcessRun SetupProgram::UninstallSilently() const {
    std::wstring command = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, L"QuietUninstallString", KEY_WOW64_32KEY);
    // With no uninstall entry, nothing is run.
    if (command.empty()) return ProcessRun{};
    return Run(command);
}

ProcessRun SetupProgram::Run(const std::wstring& commandLine, const std::wstring& folder, const UserActions& user) const {
    // The setup program's and the uninstaller's temporary files go into the test's folder.
    return RunAndWait(commandLine, work, 240000, {{L"TEMP", temp}, {L"TMP", temp}}, folder, user);
}

}  // namespace qxtest

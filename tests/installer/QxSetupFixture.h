#pragma once
// The setup program as an administrator meets it: dist/QxMenu-setup.exe run silently into a
// dock folder and an opener folder of the test's own (with blanks in their names), its
// temporary files in the test's folder too. Installing is machine-wide (registration, the
// uninstall entry), so a fixture holds the lock the extension's tests share, starts with
// nothing of ours registered and removes it all again at the end.
#include <gtest/gtest.h>

#include <windows.h>

#include "QxProcessRun.h"
#include "QxTempFiles.h"
#include "QxTestRegistry.h"

#include <string>
#include <vector>

namespace qxtest {

extern const std::wstring kClassId;
extern const std::wstring kUninstallKey;
extern const std::vector<std::wstring> kHandlerKinds;
std::wstring HandlerKey(const std::wstring& kind);

// dist/ as ./run build made it.
std::wstring DistFolder();

// A REG_SZ value's text in one registry view; empty when missing.
std::wstring RegistryText(HKEY hive, const std::wstring& subKey, const std::wstring& name, REGSAM view);

class SetupProgram : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The setup program with these arguments, waited for while `user` works with it.
    ProcessRun Setup(const std::wstring& arguments, const UserActions& user = {}) const;
    // "/S /OPENER=... /D=..." for the fixture's folders.
    std::wstring SilentBoth() const;
    // The uninstaller that Programs and Features would run, silently, waited for with
    // every process it starts.
    ProcessRun UninstallSilently() const;
    // A program of the test's, in `folder`, waited for.
    ProcessRun Run(const std::wstring& commandLine, const std::wstring& folder = L"", const UserActions& user = {}) const;

    std::wstring DockletFolder() const { return dock + L"\\Docklets\\QxMenu"; }

    // The class in each registry view and the five handler keys (one for both views).
    void ExpectHandlerRegistered(bool registered) const;

    NamedLock lock{L"shellext"};
    TempFolder root;
    const std::wstring dock = root / L"My Dock";
    const std::wstring opener = root / L"Dova QX";
    const std::wstring temp = root / L"temp";
    const std::wstring work = root / L"work";

private:
    void RemoveInstallation() const;
    std::string pendingRenames_;
    bool hadPendingRenames_ = false;
};

}  // namespace qxtest

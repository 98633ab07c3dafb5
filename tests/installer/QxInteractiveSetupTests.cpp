// The setup program's pages, driven as a user clicks through them: the components page asks
// for at least one component, the folder pages warn about a folder that does not look right,
// "No" keeps the user on the page, "Yes" installs there anyway, and what the user chose is
// what gets installed.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "QxDialogDriver.h"
#include "QxMessageBoxes.h"
#include "QxProcessWindows.h"
#include "QxSetupFixture.h"
#include "QxText.h"
#include "QxWindowDriver.h"

using namespace qxtest;

namespace {

// The setup wizard's own controls.
constexpr int kNextButton = 1;
constexpr int kFolderEdit = 1019;
constexpr int kComponentsTree = 1032;
// How long a page or a box may take to come or go.
constexpr DWORD kPageMilliseconds = 30000;

bool Mentions(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// A control's text in another process (GetWindowText reads only captions there).
std::wstring ControlText(HWND control) {
    wchar_t text[1024] = {};
    SendMessageW(control, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text));
    return text;
}

class InteractiveSetup : public SetupProgram {
protected:
    // The wizard's window, once the setup program shows it.
    HWND WaitForWizard(DWORD processId) const {
        return WaitForDialog(processId, [](HWND dialog) { return !IsMessageBox(dialog) && GetDlgItem(dialog, kNextButton); });
    }

    // The control `id` of the page that follows the one holding `previous` (null: any page).
    static HWND WaitForPageWith(HWND wizard, int id, HWND previous) {
        HWND control = nullptr;
        PumpUntil([&] {
            control = Control(wizard, id);
            return control != nullptr && control != previous;
        }, kPageMilliseconds);
        return control;
    }

    // Next on a folder page: the warning it shows, answered.
    static std::wstring NextWithWarning(DWORD processId, HWND wizard, int answer) {
        PostClick(GetDlgItem(wizard, kNextButton));
        HWND box = WaitForDialog(processId, IsMessageBox);
        if (box == nullptr) return L"(no warning)";
        std::wstring text = MessageBoxText(box);
        PostAnswer(box, answer);
        PumpUntil([&] { return !IsWindow(box); }, kPageMilliseconds);
        return text;
    }

    // Space on each component of the tree, as a user ticks or clears them from the keyboard.
    static void ToggleEveryComponent(HWND tree) {
        for (auto item = reinterpret_cast<LPARAM>(TreeView_GetRoot(tree)); item != 0;
             item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, item)) {
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, item);
            SendMessageW(tree, WM_CHAR, L' ', 0);
        }
    }

    // Next on every page that has it enabled, until the program ends; a message box on the way
    // fails the test.
    static void FinishInstalling(HANDLE process, DWORD processId, HWND wizard) {
        while (WaitForSingleObject(process, 200) == WAIT_TIMEOUT) {
            for (HWND dialog : DialogsOfProcess(processId)) {
                if (!IsMessageBox(dialog)) continue;
                ADD_FAILURE() << "unexpected message: " << qx::Utf8(MessageBoxText(dialog));
                PostAnswer(dialog, IDOK);
            }
            HWND next = GetDlgItem(wizard, kNextButton);
            if (next != nullptr && IsWindowVisible(next) && IsWindowEnabled(next)) PostMessageW(next, BM_CLICK, 0, 0);
        }
    }
};

TEST_F(InteractiveSetup, PagesAskForAComponentQuestionFoldersAndInstallWhereTheUserChose) {
    const std::wstring bare = root / L"bare folder";
    MakeFolders(bare);
    std::wstring componentsWarning, dockWarning, openerWarning;
    HWND keptTree = nullptr, keptEdit = nullptr, dockEdit = nullptr;

    ProcessRun setup = Setup(L"", [&](HANDLE process) {
        const DWORD processId = GetProcessId(process);
        HWND wizard = WaitForWizard(processId);
        ASSERT_NE(wizard, nullptr) << "no setup wizard";
        PostClick(GetDlgItem(wizard, kNextButton));  // welcome

        // Both components are offered; with neither the page asks for one and stays.
        HWND tree = WaitForPageWith(wizard, kComponentsTree, nullptr);
        ASSERT_NE(tree, nullptr) << "no components page";
        ToggleEveryComponent(tree);
        componentsWarning = NextWithWarning(processId, wizard, IDOK);
        keptTree = Control(wizard, kComponentsTree);
        ToggleEveryComponent(tree);
        PostClick(GetDlgItem(wizard, kNextButton));

        // The dock's folder: a folder without Docklets is questioned, and "No" stays.
        dockEdit = WaitForPageWith(wizard, kFolderEdit, nullptr);
        ASSERT_NE(dockEdit, nullptr) << "no dock folder page";
        PutText(dockEdit, bare);
        dockWarning = NextWithWarning(processId, wizard, IDNO);
        keptEdit = Control(wizard, kFolderEdit);
        PutText(dockEdit, dock);
        PostClick(GetDlgItem(wizard, kNextButton));

        // The opener's folder: without qxfile.exe it is questioned, and "Yes" installs there.
        HWND openerEdit = WaitForPageWith(wizard, kFolderEdit, dockEdit);
        ASSERT_NE(openerEdit, nullptr) << "no opener folder page";
        PutText(openerEdit, bare);
        openerWarning = NextWithWarning(processId, wizard, IDYES);

        FinishInstalling(process, processId, wizard);
    });

    ASSERT_TRUE(setup.finished) << setup.output;
    EXPECT_EQ(setup.exitCode, 0u) << setup.output;
    EXPECT_NE(componentsWarning, L"(no warning)");
    EXPECT_NE(keptTree, nullptr) << "OK keeps the components page";
    EXPECT_TRUE(Mentions(dockWarning, L"\"" + bare + L"\"") && Mentions(dockWarning, L"Docklets")) << qx::Utf8(dockWarning);
    EXPECT_EQ(keptEdit, dockEdit) << "\"No\" keeps the dock folder page";
    EXPECT_TRUE(Mentions(openerWarning, L"\"" + bare + L"\"") && Mentions(openerWarning, L"qxfile.exe"))
        << qx::Utf8(openerWarning);

    EXPECT_NE(GetFileAttributesW((DockletFolder() + L"\\QxMenu.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ListTree(bare), (std::vector<std::wstring>{L"qxmenu.dll", L"qxmenu64.dll"}));
    EXPECT_EQ(ListTree(opener), std::vector<std::wstring>{L"qxfile.exe"});
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, L"CLSID\\" + kClassId + L"\\InprocServer32", L"", KEY_WOW64_64KEY),
              bare + L"\\qxmenu64.dll");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString", KEY_WOW64_32KEY),
              L"\"" + DockletFolder() + L"\\QxMenu-uninstall.exe\"");
}

// The opener registers itself under App Paths; a 64-bit one only in the 64-bit view, which
// the opener page reads too when the 32-bit view has nothing.
TEST_F(InteractiveSetup, TheOpenerPageProposesTheAppPathsFolderOfEitherView) {
    const std::wstring appPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\qxfile.exe";
    struct RemovedAfter {
        std::wstring key;
        ~RemovedAfter() { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), KEY_WOW64_64KEY, 0); }
    } removed{appPaths};
    WriteRegistryString(HKEY_LOCAL_MACHINE, appPaths, L"", L"\"" + opener + L"\\qxfile.exe\"", KEY_WOW64_64KEY);
    std::wstring proposed;

    ProcessRun setup = Setup(L"", [&](HANDLE process) {
        const DWORD processId = GetProcessId(process);
        HWND wizard = WaitForWizard(processId);
        ASSERT_NE(wizard, nullptr) << "no setup wizard";
        PostClick(GetDlgItem(wizard, kNextButton));  // welcome
        HWND tree = WaitForPageWith(wizard, kComponentsTree, nullptr);
        ASSERT_NE(tree, nullptr) << "no components page";
        // Only the extension: its page follows at once.
        const auto docklet = reinterpret_cast<LPARAM>(TreeView_GetRoot(tree));
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, docklet);
        SendMessageW(tree, WM_CHAR, L' ', 0);
        PostClick(GetDlgItem(wizard, kNextButton));
        HWND edit = WaitForPageWith(wizard, kFolderEdit, nullptr);
        ASSERT_NE(edit, nullptr) << "no opener folder page";
        PumpUntil([&] { return !ControlText(edit).empty(); }, kPageMilliseconds);
        proposed = ControlText(edit);
        PostClick(GetDlgItem(wizard, IDCANCEL));
        HWND box = WaitForDialog(processId, IsMessageBox);
        if (box != nullptr) PostAnswer(box, IDYES);
    });

    ASSERT_TRUE(setup.finished) << setup.output;
    EXPECT_EQ(qx::Utf8(opener), qx::Utf8(proposed));
    EXPECT_EQ(ListTree(opener), std::vector<std::wstring>{L"qxfile.exe"}) << "cancelled: nothing written";
}

}  // namespace

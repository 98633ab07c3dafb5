#pragma once
// The setup dialogs as the dock opens them: a restored icon over a menus file, a right click
// on it with a script for the dialog, and what a user reads off the dialogs.
#include "QxDialogDriver.h"
#include "QxDockHarness.h"
#include "QxSetupControlIds.h"
#include "QxTempFiles.h"
#include "QxWindowDriver.h"

#include <string>
#include <vector>

namespace qxsetup {

inline const std::wstring ShowEditorCaption = L"显示菜单编辑器 &>>  ";
inline const std::wstring HideEditorCaption = L"隐藏菜单编辑器 &<<  ";

// One line of a docklet file, found by its start; empty when no line starts so.
inline std::wstring LineStartingWith(const std::vector<std::wstring>& lines, const std::wstring& start) {
    for (const std::wstring& line : lines)
        if (line.compare(0, start.size(), start) == 0) return line;
    return {};
}

class SetupDialog : public qxdock::DockletDll {
protected:
    // A restored icon (no dialog opens) whose host INI file keeps `menuIndex`, over
    // `menuCount` menus.
    void* RestoredIcon(int menuCount, int menuIndex = 0) {
        qxdock::WriteMenus(folders.Docklet(), menuCount);
        WritePrivateProfileStringA("Docklet", "QxMenuIndex", std::to_string(menuIndex).c_str(), HostIni("icon.ini").c_str());
        void* instance = docklet.RestoredIcon(icon, HostIni("icon.ini"), "Docklet");
        EXPECT_NE(instance, nullptr);
        return instance;
    }
    // A right click on the icon with `script` for the dialog it opens.
    void RightClick(void* instance, qxtest::DialogDriver::Script script) {
        dialogs.Then(std::move(script));
        EXPECT_EQ(docklet.RightClick(instance), qxdock::DockletTrue);
        EXPECT_EQ(dialogs.Waiting(), 0u) << "the dialog did not open";
    }
    // The settings the docklet keeps in "QxMenu.ini".
    std::vector<std::wstring> Settings() const { return qxtest::ReadUtf16Lines(folders.Docklet() + L"QxMenu.ini"); }
    std::wstring Setting(const std::wstring& key) const { return LineStartingWith(Settings(), key + L" = "); }
};

}  // namespace qxsetup

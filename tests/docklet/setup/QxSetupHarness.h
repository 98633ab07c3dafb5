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

inline const int kPanels[] = {IdPanelMenus,         IdPanelMenu,           IdPanelMenuItem,        IdPanelMenuItemFolder,
                       IdPanelMenuItemSubmenu, IdPanelMenuItemShortcut, IdPanelMenuItemCommands};

// The editor of an open dialog, shown, and what a user sees in it.
class Editor {
public:
    explicit Editor(HWND dialog) : dialog_(dialog), tree_(qxtest::Control(dialog, IdMenuEditor)) {
        if (!qxtest::Shown(tree_)) qxtest::Click(qxtest::Control(dialog, IdShowHideMenusEditor));
    }
    HWND operator()(int id) const { return qxtest::Control(dialog_, id); }
    HWND Tree() const { return tree_; }

    // {} the "Menus" node, {m} a menu, {m, i} an entry.
    HTREEITEM Node(const std::vector<int>& path) const {
        HTREEITEM node = qxtest::TreeChildren(tree_, nullptr).at(0);
        for (int p : path) node = qxtest::TreeChildren(tree_, node).at(static_cast<size_t>(p));
        return node;
    }
    void Select(const std::vector<int>& path) const { qxtest::SelectTreeItem(tree_, Node(path)); }
    // The tree as lines, two blanks per level, ">" before the selected node.
    std::vector<std::wstring> TreeLines() const {
        std::vector<std::wstring> out;
        Describe(qxtest::TreeChildren(tree_, nullptr).at(0), 0, out);
        return out;
    }
    // The detail panels a user sees, by identifier, in the order of kPanels.
    std::vector<int> ShownPanels() const {
        std::vector<int> shown;
        for (int id : kPanels)
            if (qxtest::Shown(qxtest::Control(dialog_, id))) shown.push_back(id);
        return shown;
    }
    bool Modified() const { return qxtest::TextOf(dialog_) == L"Qx Menu: Modified"; }

private:
    void Describe(HTREEITEM node, int depth, std::vector<std::wstring>& out) const {
        out.push_back(std::wstring(static_cast<size_t>(depth) * 2, L' ') + (qxtest::SelectedTreeItem(tree_) == node ? L">" : L"") +
                      qxtest::TreeText(tree_, node));
        for (HTREEITEM child : qxtest::TreeChildren(tree_, node)) Describe(child, depth + 1, out);
    }

    HWND dialog_;
    HWND tree_;
};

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
    // A restored icon over a menus file of these lines. The library is loaded afresh, so the
    // menu root reads the file.
    void* IconOver(const std::vector<std::wstring>& menusFile) {
        qxtest::WriteUtf16Lines(MenusFile(), menusFile);
        WritePrivateProfileStringA("Docklet", "QxMenuIndex", "0", HostIni("icon.ini").c_str());
        Reload();
        void* instance = docklet.RestoredIcon(icon, HostIni("icon.ini"), "Docklet");
        EXPECT_NE(instance, nullptr);
        return instance;
    }
    std::wstring MenusFile() const { return folders.Docklet() + L"QxMenus.ini"; }
    std::vector<std::wstring> MenusLines() const { return qxtest::ReadUtf16Lines(MenusFile()); }
    // The settings the docklet keeps in "QxMenu.ini".
    std::vector<std::wstring> Settings() const { return qxtest::ReadUtf16Lines(folders.Docklet() + L"QxMenu.ini"); }
    std::wstring Setting(const std::wstring& key) const { return LineStartingWith(Settings(), key + L" = "); }
};

}  // namespace qxsetup

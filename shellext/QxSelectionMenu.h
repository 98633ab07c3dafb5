#pragma once
// What the "Dova万能打开器" menu offers for a selected item, as both of Explorer's ways of
// asking build it: the classic context menu (QXMenuShell) and Windows 11's first menu
// (QxExplorerCommand). One object per handler object: it owns the catalogue reader and its
// caches, and the all-users folder once found.
#include "KExtFinder.h"
#include "QxMenuCommands.h"

#include <string>
#include <vector>

namespace qxshell {

class QxSelectionMenu {
public:
    QxSelectionMenu() = default;
    QxSelectionMenu(const QxSelectionMenu&) = delete;
    QxSelectionMenu& operator=(const QxSelectionMenu&) = delete;

    // The commands of the submenu for the item at `selectedPath`, offset by offset; empty
    // when the menu gets no item: no selection, or an item without an extension. Takes the
    // companion's update signal first. The caller has asked MenuSwitchedOff before reading
    // the selection, as a switched-off menu reads nothing more.
    std::vector<MenuCommand> CommandsFor(const std::wstring& selectedPath);

private:
    void FetchCommonAppDataPath();
    std::vector<MenuEntry> BuildEntries(const std::wstring& extension);

    KExtFinder finder;
    std::wstring commonAppDataPath;  // with its trailing separator; empty until found
};

// Whether the companion has switched the item off ("PopMenu" = REG_DWORD 0).
bool MenuSwitchedOff();

}  // namespace qxshell

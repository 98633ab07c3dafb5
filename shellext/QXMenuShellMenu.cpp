// Building the "Dova万能打开器" item and its submenu of catalogued applications.
#include "QXMenuShell.h"

#include "QxComGuard.h"
#include "QxDropList.h"
#include "QxMenuBitmaps.h"
#include "QxModule.h"


namespace qxshell {

namespace {

constexpr WORD kSubmenuBitmapId = 203;

HRESULT CommandsUsed(UINT count) { return MAKE_HRESULT(SEVERITY_SUCCESS, 0, count); }

}  // namespace

STDMETHODIMP QXMenuShell::QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast,
                                           UINT flags) noexcept {
    return GuardedCall([&]() -> HRESULT {
        if (flags & CMF_DEFAULTONLY) return CommandsUsed(0);
        return BuildMenu(menu, index, idCmdFirst, idCmdLast);
    });
}

// The commands of the last menu really built stay until a new one is inserted: a query that
// adds nothing leaves InvokeCommand with what the user was shown.
HRESULT QXMenuShell::BuildMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast) {
    // The switch is read before the selection: a menu switched off reads nothing more.
    if (MenuSwitchedOff()) return CommandsUsed(0);
    selectedPath = LastDroppedFile(dataObject.Get());
    std::vector<MenuCommand> commands = menu_.CommandsFor(selectedPath);
    if (commands.empty()) return CommandsUsed(0);
    const UINT used = CommandIdsUsed(commands);
    if (!CommandIdsFit(used, idCmdFirst, idCmdLast)) return CommandsUsed(0);

    qx::TMenuHandle submenu(CreatePopupMenu());
    if (!submenu) return CommandsUsed(0);
    FillSubmenu(submenu.Get(), commands, idCmdFirst);
    if (!submenuBitmap)
        submenuBitmap.Reset(static_cast<HBITMAP>(LoadImageW(module::Instance(), MAKEINTRESOURCEW(kSubmenuBitmapId),
                                                            IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));

    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_SUBMENU | MIIM_STRING;
    item.hSubMenu = submenu.Get();
    item.dwTypeData = const_cast<wchar_t*>(kMenuItemText);
    if (!InsertMenuItemW(menu, index, TRUE, &item)) return CommandsUsed(0);
    submenu.Release();  // the host's menu owns it now and destroys it with itself
    SetMenuItemBitmaps(menu, index, MF_BYPOSITION, submenuBitmap.Get(), nullptr);
    commands_ = std::move(commands);
    return CommandsUsed(used);
}

// Command ids follow the offsets; an inert offset has no item and ends the list.
void QXMenuShell::FillSubmenu(HMENU submenu, const std::vector<MenuCommand>& commands, UINT idCmdFirst) {
    UINT offset = 0;
    for (const MenuCommand& command : commands) {
        const UINT id = idCmdFirst + offset;
        switch (command.kind) {
        case MenuCommand::Application:
            AppendMenuW(submenu, MF_STRING, id, command.text.c_str());
            if (HBITMAP picture = EntryBitmap(command.iconPath))
                SetMenuItemBitmaps(submenu, offset, MF_BYPOSITION, picture, nullptr);
            break;
        case MenuCommand::Separator:
            AppendMenuW(submenu, MF_SEPARATOR, id, nullptr);
            break;
        case MenuCommand::Choose:
            AppendMenuW(submenu, MF_STRING, id, command.text.c_str());
            break;
        case MenuCommand::Inert:
            break;
        }
        ++offset;
    }
}

HBITMAP QXMenuShell::EntryBitmap(const std::wstring& iconPath) {
    if (iconPath.empty()) return nullptr;
    auto known = entryBitmaps_.find(iconPath);
    if (known == entryBitmaps_.end()) known = entryBitmaps_.emplace(iconPath, BitmapFromIconFile(iconPath)).first;
    return known->second.Get();
}

}  // namespace qxshell

// Building the "Dova万能打开器" item and its submenu of catalogued applications.
#include "QXMenuShell.h"

#include "QxComGuard.h"
#include "QxDropList.h"
#include "QxMenuBitmaps.h"
#include "QxMenuDpi.h"
#include "QxModule.h"

namespace qxshell {

namespace {

constexpr WORD kSubmenuBitmapId = 203;

HRESULT CommandsUsed(UINT count) { return MAKE_HRESULT(SEVERITY_SUCCESS, 0, count); }

// Gives an item of `menu` its picture; without one the item stays as it is.
void SetItemPicture(HMENU menu, UINT position, HBITMAP picture) {
    if (!picture) return;
    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_BITMAP;
    item.hbmpItem = picture;
    SetMenuItemInfoW(menu, position, TRUE, &item);
}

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

    const int pictureSize = SmallIconSizeForDpi(MenuDpi());
    qx::TMenuHandle submenu(CreatePopupMenu());
    if (!submenu) return CommandsUsed(0);
    FillSubmenu(submenu.Get(), commands, idCmdFirst, pictureSize);

    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_SUBMENU | MIIM_STRING;
    item.hSubMenu = submenu.Get();
    item.dwTypeData = const_cast<wchar_t*>(kMenuItemText);
    if (HBITMAP picture = SubmenuPicture(pictureSize)) {
        item.fMask |= MIIM_BITMAP;
        item.hbmpItem = picture;
    }
    if (!InsertMenuItemW(menu, index, TRUE, &item)) return CommandsUsed(0);
    submenu.Release();  // the host's menu owns it now and destroys it with itself
    commands_ = std::move(commands);
    return CommandsUsed(used);
}

// Command ids follow the offsets; an inert offset has no item and ends the list.
void QXMenuShell::FillSubmenu(HMENU submenu, const std::vector<MenuCommand>& commands, UINT idCmdFirst,
                              int pictureSize) {
    UINT offset = 0;
    for (const MenuCommand& command : commands) {
        const UINT id = idCmdFirst + offset;
        switch (command.kind) {
        case MenuCommand::Application:
            AppendMenuW(submenu, MF_STRING, id, command.text.c_str());
            SetItemPicture(submenu, offset, EntryBitmap(command.iconPath, pictureSize));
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

HBITMAP QXMenuShell::EntryBitmap(const std::wstring& iconPath, int size) {
    if (iconPath.empty()) return nullptr;
    const auto key = std::make_pair(iconPath, size);
    auto known = entryBitmaps_.find(key);
    if (known == entryBitmaps_.end()) known = entryBitmaps_.emplace(key, BitmapFromIconFile(iconPath, size)).first;
    return known->second.Get();
}

// Bitmap resource 203, opaque as it is drawn: its fourth byte is no alpha channel.
HBITMAP QXMenuShell::SubmenuPicture(int size) {
    auto known = submenuBitmap.find(size);
    if (known == submenuBitmap.end()) {
        qx::TBitmapHandle resource(static_cast<HBITMAP>(
            LoadImageW(module::Instance(), MAKEINTRESOURCEW(kSubmenuBitmapId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
        known = submenuBitmap.emplace(size, OpaquePicture(resource.Get(), size)).first;
    }
    return known->second.Get();
}

}  // namespace qxshell

// Building the "Dova万能打开器" item and its submenu of catalogued applications.
#include "QXMenuShell.h"

#include "QxComGuard.h"
#include "QxDropList.h"
#include "QxMenuBitmaps.h"
#include "QxModule.h"

#include <shlwapi.h>

namespace qxshell {

namespace {

const wchar_t kItemText[] = L"Dova\u4E07\u80FD\u6253\u5F00\u5668";      // Dova万能打开器
const wchar_t kOptionsKey[] = L"software\\dova\\qx\\options";
const wchar_t kAppsFolder[] = L"Dova\\QX\\apps\\";
constexpr WORD kSubmenuBitmapId = 203;

HRESULT CommandsUsed(UINT count) { return MAKE_HRESULT(SEVERITY_SUCCESS, 0, count); }

// The companion can switch the item off: "PopMenu" = REG_DWORD 0. Any other content shows it.
// The companion is a 32-bit program: its machine-wide settings live in the 32-bit view.
bool MenuSwitchedOff() {
    qx::TRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOptionsKey, 0, KEY_READ | KEY_WOW64_32KEY, key.Put()) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD value = 1;
    DWORD size = sizeof value;
    if (RegQueryValueExW(key.Get(), L"PopMenu", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return false;
    return type == REG_DWORD && size == sizeof value && value == 0;
}

}  // namespace

STDMETHODIMP QXMenuShell::QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast,
                                           UINT flags) noexcept {
    return GuardedCall([&]() -> HRESULT {
        if (flags & CMF_DEFAULTONLY) return CommandsUsed(0);
        if (MenuSwitchedOff()) return CommandsUsed(0);
        finder.CheckForUpdate();
        return BuildMenu(menu, index, idCmdFirst, idCmdLast);
    });
}

// The commands of the last menu really built stay until a new one is inserted: a query that
// adds nothing leaves InvokeCommand with what the user was shown.
HRESULT QXMenuShell::BuildMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast) {
    ReadSelectedPath();
    if (selectedPath.empty()) return CommandsUsed(0);
    const std::wstring extension = PathFindExtensionW(selectedPath.c_str());
    if (extension.empty()) return CommandsUsed(0);

    FetchCommonAppDataPath();
    std::vector<MenuCommand> commands =
        MenuCommandsFor(commonAppDataPath.empty() ? std::vector<MenuEntry>() : BuildEntries(extension));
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
    item.dwTypeData = const_cast<wchar_t*>(kItemText);
    if (!InsertMenuItemW(menu, index, TRUE, &item)) return CommandsUsed(0);
    submenu.Release();  // the host's menu owns it now and destroys it with itself
    SetMenuItemBitmaps(menu, index, MF_BYPOSITION, submenuBitmap.Get(), nullptr);
    commands_ = std::move(commands);
    return CommandsUsed(used);
}

void QXMenuShell::ReadSelectedPath() { selectedPath = LastDroppedFile(dataObject.Get()); }

void QXMenuShell::FetchCommonAppDataPath() {
    if (!commonAppDataPath.empty()) return;
    wchar_t path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return;
    commonAppDataPath = path;
    if (!commonAppDataPath.empty() && commonAppDataPath.back() != L'\\' && commonAppDataPath.back() != L'/')
        commonAppDataPath += L'\\';
}

// The ready applications of the extension. The catalogue is written by other programs and
// users: a key that is not a plain folder name would lead out of the applications folder
// or split the opener's quoted argument, so such an application counts as not ready; an
// icon name that is not one gives no picture.
std::vector<MenuEntry> QXMenuShell::BuildEntries(const std::wstring& extension) {
    std::vector<MenuEntry> entries;
    std::vector<const AppRecord*> apps;
    if (!finder.FindApps(extension, apps)) return entries;
    const std::wstring appsFolder = commonAppDataPath + kAppsFolder;
    for (const AppRecord* record : apps) {
        if (!IsPlainFolderName(record->app)) continue;
        const std::wstring folder = appsFolder + record->app;
        if (GetPrivateProfileIntW(L"Status", L"Initialized", 0, (folder + L"\\status.ini").c_str()) == 0) continue;
        const std::wstring icon = record->appcmd.empty() ? L"appicon" : record->appcmd;
        entries.push_back(MenuEntry{record, IsPlainFolderName(icon) ? folder + L"\\" + icon + L".ico" : L""});
    }
    return entries;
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

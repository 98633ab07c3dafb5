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
const wchar_t kChooseText[] = L"\u9009\u62E9\u7A0B\u5E8F(&S)...";         // 选择程序(&S)...
const wchar_t kOptionsKey[] = L"software\\dova\\qx\\options";
const wchar_t kAppsFolder[] = L"Dova\\QX\\apps\\";
constexpr WORD kSubmenuBitmapId = 203;

HRESULT CommandsUsed(UINT count) { return MAKE_HRESULT(SEVERITY_SUCCESS, 0, count); }

// The companion can switch the item off: "PopMenu" = REG_DWORD 0. Any other content shows it.
bool MenuSwitchedOff() {
    qx::TRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOptionsKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    DWORD value = 1;
    DWORD size = sizeof value;
    if (RegQueryValueExW(key.Get(), L"PopMenu", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return false;
    return type == REG_DWORD && size == sizeof value && value == 0;
}

}  // namespace

STDMETHODIMP QXMenuShell::QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT, UINT flags) noexcept {
    return GuardedCall([&]() -> HRESULT {
        // Entries of an earlier build must not be shown again nor outlive a catalogue reset.
        entries.clear();
        if (flags & CMF_DEFAULTONLY) return CommandsUsed(0);
        if (MenuSwitchedOff()) return CommandsUsed(0);
        finder.CheckForUpdate();
        return BuildMenu(menu, index, idCmdFirst);
    });
}

HRESULT QXMenuShell::BuildMenu(HMENU menu, UINT index, UINT idCmdFirst) {
    ReadSelectedPath();
    if (selectedPath.empty()) return CommandsUsed(0);
    const std::wstring extension = PathFindExtensionW(selectedPath.c_str());
    if (extension.empty()) return CommandsUsed(0);

    FetchCommonAppDataPath();
    if (!commonAppDataPath.empty()) BuildEntries(extension);

    qx::TMenuHandle submenu(CreatePopupMenu());
    if (!submenu) return CommandsUsed(0);
    FillSubmenu(submenu.Get(), idCmdFirst);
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

    const UINT n = static_cast<UINT>(entries.size());
    return CommandsUsed(n > 0 ? n + 2 : 1);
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

void QXMenuShell::BuildEntries(const std::wstring& extension) {
    std::vector<const AppRecord*> apps;
    if (!finder.FindApps(extension, apps)) return;
    const std::wstring appsFolder = commonAppDataPath + kAppsFolder;
    for (const AppRecord* record : apps) {
        const std::wstring folder = appsFolder + record->app;
        if (GetPrivateProfileIntW(L"Status", L"Initialized", 0, (folder + L"\\status.ini").c_str()) == 0) continue;
        const std::wstring icon = record->appcmd.empty() ? L"appicon" : record->appcmd;
        entries.push_back(MenuEntry{record, folder + L"\\" + icon + L".ico"});
    }
}

void QXMenuShell::FillSubmenu(HMENU submenu, UINT idCmdFirst) {
    UINT position = 0;
    for (const MenuEntry& entry : entries) {
        AppendMenuW(submenu, MF_STRING, idCmdFirst + position, entry.record->appname.c_str());
        if (HBITMAP picture = EntryBitmap(entry.iconPath))
            SetMenuItemBitmaps(submenu, position, MF_BYPOSITION, picture, nullptr);
        ++position;
    }
    if (!entries.empty()) AppendMenuW(submenu, MF_SEPARATOR, idCmdFirst + position++, nullptr);
    AppendMenuW(submenu, MF_STRING, idCmdFirst + position, kChooseText);
}

HBITMAP QXMenuShell::EntryBitmap(const std::wstring& iconPath) {
    qx::TBitmapHandle picture = BitmapFromIconFile(iconPath);
    if (!picture) return nullptr;
    entryBitmaps_.push_back(std::move(picture));
    return entryBitmaps_.back().Get();
}

}  // namespace qxshell

#include "QxSelectionMenu.h"

#include "QxShellHandles.h"

#include <shlobj.h>
#include <shlwapi.h>

namespace qxshell {

namespace {

const wchar_t kOptionsKey[] = L"software\\dova\\qx\\options";
const wchar_t kAppsFolder[] = L"Dova\\QX\\apps\\";

}  // namespace

// Any other content than REG_DWORD 0 shows the item. The companion is a 32-bit program:
// its machine-wide settings live in the 32-bit view.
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

std::vector<MenuCommand> QxSelectionMenu::CommandsFor(const std::wstring& selectedPath) {
    finder.CheckForUpdate();
    if (selectedPath.empty()) return {};
    const std::wstring extension = PathFindExtensionW(selectedPath.c_str());
    if (extension.empty()) return {};
    FetchCommonAppDataPath();
    return MenuCommandsFor(commonAppDataPath.empty() ? std::vector<MenuEntry>() : BuildEntries(extension));
}

void QxSelectionMenu::FetchCommonAppDataPath() {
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
std::vector<MenuEntry> QxSelectionMenu::BuildEntries(const std::wstring& extension) {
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

}  // namespace qxshell

// The menus configuration: listing a large folder as a menu, beside the least the system
// needs for the same listing, and loading a large menus file, beside reading and writing
// the same file with the INI documents alone.
#include "QxBench.h"
#include "QxFolderMenus.h"
#include "QxIni.h"
#include "QxMenuEngine.h"
#include "QxMenus.h"
#include "QxTempFiles.h"

#include <shellapi.h>

#include <string>

namespace {

// These counts set what MakeLargeFolder creates and must match the "2,000 files and 50 folders"
// label printed below.
const int kFiles = 2000;
const int kFolders = 50;
// With i % 5, each of the five extensions gets 400 of the 2,000 files.
const wchar_t* const kExtensions[] = {L".txt", L".doc", L".png", L".exe", L".zip"};

void MakeLargeFolder(const std::wstring& folder) {
    // CreateDirectoryW's result is not checked, and the folder names use non-Latin text.
    for (int i = 0; i < kFolders; ++i) CreateDirectoryW((folder + L"\\文件夹 " + std::to_wstring(i)).c_str(), nullptr);
    for (int i = 0; i < kFiles; ++i)
        qxtest::WriteBytes(folder + L"\\File " + std::to_wstring(i) + kExtensions[i % 5], "x");
}

// What any listing with icons must do: enumerate, and ask the shell about every entry.
void ListWithShellInfo(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    // The "*.*" pattern also returns the "." and ".." entries, so the floor asks the shell about
    // 2,052 entries.
    HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &data);
    // If the folder cannot be opened, the floor does no work and its time falls to almost nothing.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring path = folder + L"\\" + data.cFileName;
        SHFILEINFOW info{};
        // The icon, open icon and type name are asked for in one call, and each returned icon is
        // destroyed so handles do not pile up over the runs.
        SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_OPENICON | SHGFI_TYPENAME);
        if (info.hIcon) DestroyIcon(info.hIcon);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

void WriteLargeMenusFile(const std::wstring& path) {
    TQxIni ini;
    for (int m = 0; m < 50; ++m) {
        TQxIniSection* section = ini.Section(L"菜单 " + std::to_wstring(m));
        for (int e = 0; e < 200; ++e) {
            TQxIniKey* key = section->Key(L"Entry " + std::to_wstring(e));
            // e % 4 cycles through four entry kinds; each menu gets 50 of each.
            switch (e % 4) {
                case 0:
                    key->Values(0)->SetQuoted(L"S");
                    break;
                case 1:
                    key->Values(0)->SetQuoted(L"IM");
                    // An "IM" entry names the next menu; for m = 49, (49 + 1) % 50 gives 0, so the
                    // link wraps to the first menu and always names one that exists.
                    key->Values(2)->SetQuoted(L"菜单 " + std::to_wstring((m + 1) % 50));
                    break;
                case 2:
                    key->Values(0)->SetQuoted(L"F");
                    key->Values(2)->SetQuoted(L"C:\\Folder " + std::to_wstring(e));
                    break;
                default:
                    key->Values(0)->SetQuoted(L"IS");
                    key->Values(2)->SetQuoted(L"C:\\Program Files\\Tool " + std::to_wstring(e) + L"\\tool.exe");
                    key->Values(3)->SetQuoted(L"/open \"%1\"");
                    key->Values(4)->SetInteger(3);
                    key->Values(5)->SetQuoted(L"C:\\Work");
            }
        }
    }
    ini.SaveToFile(path);
}

}  // namespace

int main() {
    qxtest::DockletFolders folders;
    TQxMenus menus(folders.Root());
    // The image size is set before the folder menus are built on top of these menus.
    menus.Engine().ImageSize = 16;
    TQxFolderMenus folderMenus(menus);

    qxtest::TempFolder large;
    MakeLargeFolder(large.Path());
    auto* menu = new TQxMenu(&menus);
    // FolderPath is given with a trailing backslash.
    menu->FolderPath = large.Path() + L"\\";
    qxbench::CompareWithFloor(
        "ListFolder: 2,000 files and 50 folders", [&] { folderMenus.List(*menu); },
        "FindFirstFileW + SHGetFileInfoW per entry", [&] { ListWithShellInfo(large.Path()); }, 5);

    const std::wstring path = folders.Docklet() + L"QxMenus.ini";
    // The large file is written to the path that the floor below reads back.
    WriteLargeMenusFile(path);
    qxbench::CompareWithFloor(
        "LoadMenus: 50 menus of 200 entries", [&] { menus.LoadMenus(); },
        "TQxIni load + save of the same file", [&] {
            TQxIni ini;
            ini.LoadFromFile(path);
            // The floor saves over the file it just read, so later runs read the file as TQxIni
            // last wrote it.
            ini.SaveToFile(path);
        },
        9);
    return 0;
}

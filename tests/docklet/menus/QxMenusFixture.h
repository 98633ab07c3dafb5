#pragma once
// The menus configuration over a docklet folder of its own, and the model written out as
// lines, so that expectations read like the configuration.
#include "QxMenuImages.h"
#include "QxMenus.h"
#include "QxTempFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qxmenus {

using Lines = std::vector<std::wstring>;

inline std::wstring KindText(uint8_t kind) {
    switch (kind) {
        case KindSeparator:
            return L"separator";
        case KindShortcut:
            return L"shortcut";
        case KindSubmenu:
            return L"submenu";
        case KindFolder:
            return L"folder";
        default:
            return L"kind " + std::to_wstring(kind);
    }
}

// The whole model as lines: "[name] folder=..." per menu, then one line per entry with
// every stored field, so that expectations read like the configuration.
inline Lines Describe(const TQxMenus& menus) {
    Lines out;
    for (int m = 0; m < menus.MenuCount(); ++m) {
        TQxMenu* menu = menus.Menus(m);
        out.push_back(L"[" + menu->Name + L"]" + (menu->FolderPath.empty() ? L"" : L" folder=" + menu->FolderPath));
        for (int i = 0; i < menu->ItemCount(); ++i) {
            TQxMenuItem* e = menu->Items(i);
            std::wstring line = L"  " + KindText(e->Kind) + L" '" + e->Name + L"'";
            if (e->Image) line += L" image=" + e->Image->FilePath;
            if (e->Kind == KindShortcut)
                line += L" target=" + e->Target + L" params=" + e->Parameters + L" show=" + std::to_wstring(e->ShowMode) +
                        L" dir=" + e->WorkingDirectory;
            if (e->Kind == KindSubmenu)
                line += L" submenu=" + e->SubmenuName + L" -> " +
                        (e->Submenu ? L"#" + std::to_wstring(menus.IndexOfMenu(e->Submenu)) : std::wstring(L"none"));
            if (e->Kind == KindFolder) line += L" folder=" + e->FolderPath;
            out.push_back(line);
        }
    }
    return out;
}

class MenusFile : public ::testing::Test {
protected:
    std::wstring FilePath() const { return folders.Docklet() + L"QxMenus.ini"; }
    void Load(const Lines& lines) {
        qxtest::WriteUtf16Lines(FilePath(), lines);
        menus.LoadMenus();
    }
    // Saves, then loads into a fresh configuration, as the setup dialog does.
    Lines SaveAndReload() {
        menus.SaveMenus();
        TQxMenus reloaded(folders.Root());
        reloaded.LoadMenus();
        return Describe(reloaded);
    }

    qxtest::DockletFolders folders;
    TQxMenus menus{folders.Root()};
};

inline TQxMenuItem* AddEntry(TQxMenu* menu, TQxItemKind kind, const std::wstring& name) {
    auto* entry = new TQxMenuItem(menu);
    entry->Kind = kind;
    entry->Name = name;
    return entry;
}

}  // namespace qxmenus

#pragma once
// One dock icon that hosts the docklet.
#include "QxSetupIcon.h"

#include <windows.h>

#include <string>

class TQxMenuRootWindow;

// The label a new icon gets: "新 Qx Menu 图标" and two blanks, 17 bytes in code page 936.
// The host receives these bytes whatever the system's code page.
inline constexpr char QxNewIconLabel[] = "\xD0\xC2 Qx Menu \xCD\xBC\xB1\xEA  ";
// The image of a new icon, below the host's root folder.
inline constexpr const char* QxNewIconImage = "\\default.png";
// The key under which the host's INI file keeps an icon's menu index.
inline constexpr const char* QxMenuIndexKey = "QxMenuIndex";

// The text of a stored menu index as the number it names; 0 when it is not a signed
// 32-bit decimal number.
int QxParseMenuIndex(const std::string& text);

class TQxMenuSodPlugin : public TQxSetupIcon {
public:
    // `hostIniFile` and `hostIniGroup` are empty for an icon the user just added.
    TQxMenuSodPlugin(HWND dockletWindow, HINSTANCE moduleInstance, std::string hostIniFile,
                     std::string hostIniGroup);
    TQxMenuSodPlugin(const TQxMenuSodPlugin&) = delete;
    TQxMenuSodPlugin& operator=(const TQxMenuSodPlugin&) = delete;

    HWND DockletWindow() const override { return dockletWindow_; }
    HINSTANCE ModuleInstance() const { return moduleInstance_; }
    const std::string& HostIniFile() const { return hostIniFile_; }
    const std::string& HostIniGroup() const { return hostIniGroup_; }
    int MenuIndex() const override { return menuIndex_; }
    // The user chose the menu: it is stored by its place in the menus file.
    void SetMenuIndex(int menuIndex) override;
    // The menu it opens moved in memory (a menu before it was deleted, or its own): the
    // stored place stays the one the menus file gives until the file is written.
    void FollowMenu(int menuIndex) { menuIndex_ = menuIndex; }
    // The menus file now holds the menus as memory does: the stored place follows.
    void MenusWritten() { storedIndex_ = menuIndex_; }

    // A freshly added icon: menu 0, the new-icon label and image, then the setup dialog.
    void InitializeNewIcon();
    // A restored icon: the menu index the host's INI file keeps for it.
    void LoadFromHostIni();
    // Remembers the file and group for later saves and writes the menu index there.
    void SaveToHostIni(const std::string& hostIniFile, const std::string& hostIniGroup);

    // Where the menu of this icon opens: the centre of the icon, from the rectangle's left and
    // top and the size the host passed with the click.
    POINT MenuAnchor(SIZE iconSize) const;
    // Opens this icon's menu at its anchor; an index outside the menus is an error. While a
    // setup dialog runs, it comes to the front instead; while this icon's cascade is open,
    // the click closes it.
    void PopupMenu(SIZE iconSize) const;
    // What a right click does: close the open menus, then the setup dialog for this icon; with
    // a setup dialog running already, bring that one to the front instead.
    void RunSetup();

    // The host functions, called on behalf of this icon.
    std::string GetLabel() const override;
    void SetLabel(const std::string& label) const override;
    void SetImageFile(const std::string& imagePath) const override;
    bool BrowseForImage(HWND parent, std::string& imagePath) const override;
    bool GetRect(RECT& rect) const;
    std::string GetRootFolder() const override;

private:
    void RunSetupDialog(TQxMenuRootWindow& root);

    HWND dockletWindow_;
    HINSTANCE moduleInstance_;
    std::string hostIniFile_;
    std::string hostIniGroup_;
    int menuIndex_ = 0;    // the menu it opens, by its place in the menus in memory
    int storedIndex_ = 0;  // the same by its place in the menus file, as the host keeps it
};

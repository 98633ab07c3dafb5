#pragma once
// Every live dock icon of the docklet, as the setup dialog sees them: each opens one menu by
// its place in the configuration, so deleting a menu moves the places of those after it.
// The plug-in layer keeps the icons and hands them to the dialog.
#include <string>
#include <vector>

class IQxMenuIcons {
public:
    virtual ~IQxMenuIcons() = default;
    // The labels of the icons that open the menu at this place.
    virtual std::vector<std::wstring> LabelsOpening(int menuIndex) const = 0;
    // The menu at this place is gone: icons that opened a later one follow it one place up,
    // and those that opened it open the first menu. Gives the labels of the latter.
    // The places that the host stores for the icons change only with the menus file: when
    // it is written (MenusWritten), so that a failed save keeps them matching the file.
    virtual std::vector<std::wstring> MenuDeleted(int menuIndex) = 0;
    virtual void MenusWritten() = 0;
};

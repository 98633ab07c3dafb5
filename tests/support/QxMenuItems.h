#pragma once
// Popup menus as a user sees them.
#include <windows.h>

#include <string>
#include <vector>

namespace qxtest {

// One item of a menu as a user (and GetMenuItemInfo) sees it.
struct MenuItemView {
    bool separator = false;
    UINT id = 0;
    std::wstring text;
    HBITMAP uncheckedBitmap = nullptr;  // the check-mark bitmap shown beside an unchecked item
    HBITMAP checkedBitmap = nullptr;
    HMENU submenu = nullptr;
};
std::vector<MenuItemView> ReadMenuItems(HMENU menu);

}  // namespace qxtest

/*
 * Reads a popup menu's items by position into plain records. For each position, GetMenuItemInfoW
 * fills in the type, id, caption, check-mark bitmaps and submenu, and ReadMenuItems copies them
 * into a MenuItemView.
 */
#pragma once
// The items of a popup menu as a user (and GetMenuItemInfo) sees them.
#include <windows.h>

#include <string>
#include <vector>

namespace qx {

struct MenuItemView {
    bool separator = false;
    UINT id = 0;
    std::wstring text;
    HBITMAP uncheckedBitmap = nullptr;  // the check-mark bitmap shown beside an unchecked item
    HBITMAP checkedBitmap = nullptr;
    HMENU submenu = nullptr;
};

inline std::vector<MenuItemView> ReadMenuItems(HMENU menu) {
    std::vector<MenuItemView> items;
    // When the count is -1, the loop never runs and the result is empty.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[1024] = L"";
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_CHECKMARKS | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 1024;
        // An item that cannot be read is left out, so a record's index may differ from its menu
        // position.
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        MenuItemView item;
        item.separator = (info.fType & MFT_SEPARATOR) != 0;
        item.id = info.wID;
        item.text = item.separator ? std::wstring() : std::wstring(text, info.cch);
        item.uncheckedBitmap = info.hbmpUnchecked;
        item.checkedBitmap = info.hbmpChecked;
        item.submenu = info.hSubMenu;
        items.push_back(item);
    }
    return items;
}

}  // namespace qx

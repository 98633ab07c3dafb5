#pragma once
// The menus the preview shows, kept in a configuration of their own: entries of every kind
// with Chinese captions (the captions users write) and pictures from the shell's icons of
// real programs and folders, or drawn here where the system has no such file.
class TQxMenu;
class TQxMenus;

struct TQxPreviewSamples {
    // A dock icon's menu: shortcuts, a separator, a submenu and a folder entry.
    TQxMenu* Start = nullptr;
    int StartSubmenuEntry = 0;
    int StartFolderEntry = 0;
    // The submenu of Start, whose first entry opens Accessories.
    TQxMenu* Programs = nullptr;
    TQxMenu* Accessories = nullptr;
    // A folder's listing, a few entries longer than a menu shows before it scrolls.
    TQxMenu* Documents = nullptr;
};

// Call with the skin loaded: entry images are made at its image size.
TQxPreviewSamples QxMakePreviewSamples(TQxMenus& menus);

#pragma once
// The control identifiers of the setup dialogs: how the dialogs register their handlers, and
// how a program that drives the dialogs finds their controls.
#include <windows.h>

// The icon-and-menus dialog, upper part.
enum : int {
    IdClose = IDOK,
    IdLabelIconLabel = 1001,
    IdIconLabel,
    IdButtonBrowseImage,
    IdLabelSelectMenu,
    IdMenuSelector,
    IdGeneralSetup,
    IdShowHideMenusEditor,
    IdPanelMenusEditorCaption,
    // The container of the menus editor: everything below the caption bar.
    IdMenusEditorArea,
};

// The menus editor, 1100 to 1199.
enum : int {
    IdLabelMenuEditor = 1100,
    IdMenuEditor,
    IdEditorSelectionDetails,
    // The detail panels and their controls.
    IdPanelMenus,
    IdAddMenu,
    IdPanelMenu,
    IdLabelMenuName,
    IdMenuName,
    IdAddMenuItem,
    IdDeleteMenu,
    IdPanelMenuItem,
    IdLabelMenuItemName,
    IdMenuItemName,
    IdLabelMenuItemImage,
    IdMenuItemImage,
    IdLoadMenuItemImage,
    IdLabelMenuItemKind,
    IdMenuItemKind,
    IdPanelMenuItemFolder,
    IdLabelMenuItemFolder,
    IdMenuItemFolder,
    IdPanelMenuItemSubmenu,
    IdLabelMenuItemSubmenu,
    IdMenuItemSubmenu,
    IdPanelMenuItemShortcut,
    IdLabelMenuItemShortcut,
    IdMenuItemShortcut,
    IdMenuItemShortcutSelect,
    IdLabelMenuItemShortcutDir,
    IdMenuItemShortcutDir,
    IdLabelMenuItemShortcutParams,
    IdMenuItemShortcutParams,
    IdLabelMenuItemShortcutShow,
    IdMenuItemShortcutShow,
    IdPanelMenuItemCommands,
    IdDeleteMenuItem,
    IdMoveMenuItemUp,
    IdMoveMenuItemDown,
    IdMenusEditorStatus,
    IdMenuItemFolderSelect,
};

// The general setup dialog. The sound rows follow the order of the settings file.
enum : int {
    IdLabelSkin = 2001,
    IdSkin,
    IdSelectSkin,
    // The line beside the skin field that says why a typed name is not used.
    IdSkinStatus,
    IdLabelAutoOpenDelay,
    IdAutoOpenDelay,
    IdFirstSoundEdit = 2010,
    IdFirstSoundButton = 2020,
    IdFirstSoundLabel = 2030,
};

#pragma once
// The menus editor: the lower part of the icon-and-menus dialog, below its caption bar. A
// tree of all menus and their entries, and beside it the fields of the selected menu or entry
// in the group box "编辑选项内容". It edits the dialog's live configuration; every change goes
// through the dialog's MarkModified and RefreshEditor. What it does lives in TQxMenusEditor;
// this is its windows.
#include "QxControls.h"
#include "QxMenusEditor.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

class TFormQxMenuSetup;

class TQxMenusEditorPane : private IQxEditorTree, private IQxEditorOwner {
public:
    // Makes the editor's controls inside `area` (the part of the dialog below the caption
    // bar, its own pixels starting at 0, 0) and registers their handlers with the dialog.
    TQxMenusEditorPane(TFormQxMenuSetup& form, TQxPanel& area);
    TQxMenusEditorPane(const TQxMenusEditorPane&) = delete;
    TQxMenusEditorPane& operator=(const TQxMenusEditorPane&) = delete;

    // The editor's share of RefreshEditor: the submenu list, the tree and the detail panels.
    // The dialog calls it with Updating set.
    void Refresh();
    void FocusTree() { menuEditor_.Focus(); }
    // Enter or Esc in one of the editor's fields, as a tree's rename knows them: Enter ends the
    // edit (what was typed is in the model already) and goes back to the tree; Esc puts back
    // the text the field had when it took the focus. True when the key was used so.
    bool FieldKey(UINT key);

private:
    // The tree view as the editor's tree.
    TQxTreeNode Root() const override { return menusNode_; }
    TQxTreeNode Parent(TQxTreeNode node) const override;
    std::vector<TQxTreeNode> Children(TQxTreeNode node) const override;
    TQxTreeNode AddChild(TQxTreeNode parent) override;
    void RemoveFirstChild(TQxTreeNode parent) override;
    std::wstring Caption(TQxTreeNode node) const override;
    void SetCaption(TQxTreeNode node, const std::wstring& caption) override;
    void Expand(TQxTreeNode node) override;
    TQxTreeNode Selected() const override;
    void Select(TQxTreeNode node) override;
    // The dialog as the editor's owner.
    bool Updating() const override;
    void MarkModified() override;
    void RefreshEditor() override;
    bool Confirm(const std::wstring& question) override;
    void Focus(TQxEditorFocus where) override;

    void CreateDetailPanels(HFONT font);
    void RegisterHandlers();
    void ShowPanels(TQxEditorPanels panels);
    void TreeKeyDown(const NMTVKEYDOWN& key);
    void FieldFocused(const TQxEdit& field);
    void ShowEntry(const TQxEntryFields& fields);
    void LoadMenuItemImageClick();
    void MenuItemShortcutSelectClick();
    void MenuItemFolderSelectClick();

    TFormQxMenuSetup& form_;
    TQxMenusEditor editor_;

    TQxLabel labelMenuEditor_;
    TQxTreeView menuEditor_;
    TQxGroupBox editorSelectionDetails_;
    TQxLabel status_;
    HTREEITEM menusNode_ = nullptr;
    // The field that last took the focus, and its text then: what Esc puts back.
    HWND fieldBeforeEdit_ = nullptr;
    std::wstring textBeforeEdit_;

    TQxPanel panelMenus_;
    TQxButton addMenu_;

    TQxPanel panelMenu_;
    TQxLabel labelMenuName_;
    TQxEdit menuName_;
    TQxButton addMenuItem_;
    TQxButton deleteMenu_;

    TQxPanel panelMenuItem_;
    TQxLabel labelMenuItemName_;
    TQxEdit menuItemName_;
    TQxLabel labelMenuItemImage_;
    TQxEdit menuItemImage_;
    TQxButton loadMenuItemImage_;
    TQxLabel labelMenuItemKind_;
    TQxComboBox menuItemKind_;

    TQxPanel panelMenuItemFolder_;
    TQxLabel labelMenuItemFolder_;
    TQxEdit menuItemFolder_;
    TQxButton menuItemFolderSelect_;

    TQxPanel panelMenuItemSubmenu_;
    TQxLabel labelMenuItemSubmenu_;
    TQxComboBox menuItemSubmenu_;

    TQxPanel panelMenuItemShortcut_;
    TQxLabel labelMenuItemShortcut_;
    TQxEdit menuItemShortcut_;
    TQxButton menuItemShortcutSelect_;
    TQxLabel labelMenuItemShortcutDir_;
    TQxEdit menuItemShortcutDir_;
    TQxLabel labelMenuItemShortcutParams_;
    TQxEdit menuItemShortcutParams_;
    TQxLabel labelMenuItemShortcutShow_;
    TQxComboBox menuItemShortcutShow_;

    TQxPanel panelMenuItemCommands_;
    TQxButton deleteMenuItem_;
    TQxButton moveMenuItemUp_;
    TQxButton moveMenuItemDown_;
};

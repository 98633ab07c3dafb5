#pragma once
// The menus editor: the lower part of the icon-and-menus dialog, below its caption bar. A
// tree of all menus and their entries, and beside it the fields of the selected menu or entry
// in the group box "编辑选项内容". It edits the dialog's live configuration; every change goes
// through the dialog's MarkModified and RefreshEditor.
#include "QxControls.h"

#include <windows.h>
#include <commctrl.h>

class TFormQxMenuSetup;

class TQxMenusEditorPane {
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

private:
    TFormQxMenuSetup& form_;
    TQxLabel labelMenuEditor_;
    TQxTreeView menuEditor_;
    TQxGroupBox editorSelectionDetails_;
    HTREEITEM menusNode_ = nullptr;
};

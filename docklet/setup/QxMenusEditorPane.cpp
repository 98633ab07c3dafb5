/*
 * Builds the Win32 controls of the menus editor inside a panel of the setup form and serves as
 * both the tree and the owner that TQxMenusEditor is built on, so the editor never touches a
 * window itself. Every control notification goes through the form's OnCommand and OnNotify
 * straight to an editor method. The editor answers with a TQxEditorView, which Refresh turns into
 * shown panels, list lines and field texts. Programmatic text changes raise EN_CHANGE like typing
 * does, so a picked file or an Escape reaches the model by the same path as keystrokes. Tree nodes
 * are the tree view's item handles, cast to and from void pointers.
 */
#include "QxMenusEditorPane.h"

#include "QxFilePicker.h"
#include "QxFolderPicker.h"
#include "QxIconAndMenusSetupForm.h"
#include "QxMenus.h"
#include "QxProgramName.h"
#include "QxSetupControlIds.h"
#include "QxSetupIcon.h"
#include "QxText.h"

#include <commdlg.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Rows of label and field inside a panel.
constexpr int kRowHeight = 28;
// Labels take the first 92 units of a row and fields start 4 past them, at 96.
constexpr int kLabelWidth = 92;
constexpr int kFieldLeft = 96;
constexpr int kBrowseWidth = 26;
constexpr int kButtonWidth = 92;
constexpr int kButtonHeight = 24;

// The line index is the kind itself: MenuItemKindChange receives the picked line and ShowEntry
// selects line fields.Kind, so these four must stay in the kinds' order 0 to 3.
const std::vector<std::wstring> kKindLines{L"\u5206\u9694\u7B26", L"\u5FEB\u6377\u65B9\u5F0F", L"\u5B50\u83DC\u5355",
                                           L"\u76EE\u5F55"};
// As with the kinds, a line's index is the show mode 0 to 3 handed to the editor and read back
// from fields.ShowMode.
const std::vector<std::wstring> kShowLines{L"\u6B63\u5E38", L"\u6700\u5C0F\u5316", L"\u6700\u5927\u5316",
                                           L"\u9ED8\u8BA4"};

// Any class name that ends in "Button", in any case, counts. The size check keeps the pointer
// arithmetic inside the name, and a name longer than 63 characters is cut short by GetClassNameW.
bool IsButton(HWND window) {
    wchar_t name[64]{};
    GetClassNameW(window, name, 64);
    std::wstring className(name);
    const std::wstring button = L"Button";
    return className.size() >= button.size() &&
           _wcsicmp(className.c_str() + className.size() - button.size(), button.c_str()) == 0;
}

// Nodes given to the editor are tree view item handles, so the cast back is exact.
HTREEITEM Item(TQxTreeNode node) { return static_cast<HTREEITEM>(node); }

// A field keeps its text, and with it the caret and the selection, when the model agrees.
void Show(TQxControl& field, const std::wstring& text) {
    if (field.Text() != text) field.SetText(text);
}

// Lines are appended in order, so on an empty list each line's index equals its position in the
// vector.
void FillLines(TQxComboBox& combo, const std::vector<std::wstring>& lines) {
    for (const std::wstring& line : lines) combo.Add(line);
}

}  // namespace

TQxMenusEditorPane::TQxMenusEditorPane(TFormQxMenuSetup& form, TQxPanel& area)
    : form_(form), editor_(form.Menus(), form.Icons(), *this, *this) {
    HWND parent = area.Handle();
    HFONT font = form.Font();
    labelMenuEditor_.CreateForField(parent, IdLabelMenuEditor, L"\u7F16\u8F91(&T):", QxBounds(12, 8, 60, 16), font);
    menuEditor_.Create(parent, IdMenuEditor, QxBounds(12, 26, 260, 380), font);
    editorSelectionDetails_.Create(parent, IdEditorSelectionDetails, L"\u7F16\u8F91\u9009\u9879\u5185\u5BB9",
                                   QxBounds(284, 20, 314, 386), font);
    status_.Create(parent, IdMenusEditorStatus, L"", QxBounds(12, 412, 586, 32), font);
    // The single top-level node is made once here, before any refresh fills in menus below it.
    menusNode_ = menuEditor_.Add(TVI_ROOT, L"Menus");
    CreateDetailPanels(font);
    RegisterHandlers();
}

// Every panel starts hidden inside the group box; ShowPanels places the ones a selection
// shows.
void TQxMenusEditorPane::CreateDetailPanels(HFONT font) {
    HWND box = editorSelectionDetails_.Handle();
    RECT inner = editorSelectionDetails_.Inner();
    int width = inner.right - inner.left;
    // For example, an inner width of 300 gives fields 204 wide and, beside a browse button, 174,
    // leaving a 4-unit gap before the button at 274.
    int fieldWidth = width - kFieldLeft;
    int browseFieldWidth = fieldWidth - kBrowseWidth - 4;
    // Each row's items are offset from the row top so they line up: in row 1 the label sits at 35,
    // the field at 31 and the browse button at 30.
    auto label = [&](TQxLabel& control, HWND panel, int id, const wchar_t* text, int row) {
        control.CreateForField(panel, id, text, QxBounds(0, row * kRowHeight + 7, kLabelWidth, 16), font);
    };
    // A width of 0 means the full field width.
    auto edit = [&](TQxEdit& control, HWND panel, int id, int row, bool readOnly = false, int w = 0) {
        control.Create(panel, id, QxBounds(kFieldLeft, row * kRowHeight + 3, w ? w : fieldWidth, 22), font, readOnly);
    };
    auto combo = [&](TQxComboBox& control, HWND panel, int id, int row) {
        control.Create(panel, id, QxBounds(kFieldLeft, row * kRowHeight + 3, fieldWidth, 22), font);
    };
    auto browse = [&](TQxButton& control, HWND panel, int id, int row) {
        control.Create(panel, id, L"...", QxBounds(width - kBrowseWidth, row * kRowHeight + 2, kBrowseWidth, kButtonHeight),
                       font);
    };
    // Each panel gets the whole inner rectangle for now; ShowPanels gives the visible ones their
    // real bounds.
    auto panel = [&](TQxPanel& control, int id) {
        control.Create(box, id, inner);
        control.SetVisible(false);
        return control.Handle();
    };

    HWND p = panel(panelMenus_, IdPanelMenus);
    addMenu_.Create(p, IdAddMenu, L"\u6DFB\u52A0\u83DC\u5355", QxBounds(0, 3, kButtonWidth, kButtonHeight), font);

    p = panel(panelMenu_, IdPanelMenu);
    label(labelMenuName_, p, IdLabelMenuName, L"\u83DC\u5355\u540D\u79F0(&N):", 0);
    edit(menuName_, p, IdMenuName, 0);
    // These buttons sit in the second row, at 28 + 6 = 34, lined up with the field above.
    addMenuItem_.Create(p, IdAddMenuItem, L"\u6DFB\u52A0\u83DC\u5355\u9879",
                        QxBounds(kFieldLeft, kRowHeight + 6, kButtonWidth, kButtonHeight), font);
    deleteMenu_.Create(p, IdDeleteMenu, L"\u5220\u9664\u83DC\u5355",
                       QxBounds(kFieldLeft + kButtonWidth + 8, kRowHeight + 6, kButtonWidth, kButtonHeight), font);

    p = panel(panelMenuItem_, IdPanelMenuItem);
    label(labelMenuItemName_, p, IdLabelMenuItemName, L"\u83DC\u5355\u9879\u540D\u79F0(&N):", 0);
    edit(menuItemName_, p, IdMenuItemName, 0);
    label(labelMenuItemImage_, p, IdLabelMenuItemImage, L"\u56FE\u50CF(&I):", 1);
    // The image field is read-only: only the browse button beside it changes the entry's image.
    edit(menuItemImage_, p, IdMenuItemImage, 1, true, browseFieldWidth);
    browse(loadMenuItemImage_, p, IdLoadMenuItemImage, 1);
    label(labelMenuItemKind_, p, IdLabelMenuItemKind, L"\u7C7B\u578B(&K):", 2);
    combo(menuItemKind_, p, IdMenuItemKind, 2);
    FillLines(menuItemKind_, kKindLines);

    p = panel(panelMenuItemFolder_, IdPanelMenuItemFolder);
    label(labelMenuItemFolder_, p, IdLabelMenuItemFolder, L"\u6587\u4EF6\u5939(&F):", 0);
    edit(menuItemFolder_, p, IdMenuItemFolder, 0, false, browseFieldWidth);
    browse(menuItemFolderSelect_, p, IdMenuItemFolderSelect, 0);

    p = panel(panelMenuItemSubmenu_, IdPanelMenuItemSubmenu);
    label(labelMenuItemSubmenu_, p, IdLabelMenuItemSubmenu, L"\u5B50\u83DC\u5355(&U):", 0);
    // The submenu list starts empty; Refresh matches its lines to the menu names each time.
    combo(menuItemSubmenu_, p, IdMenuItemSubmenu, 0);

    p = panel(panelMenuItemShortcut_, IdPanelMenuItemShortcut);
    label(labelMenuItemShortcut_, p, IdLabelMenuItemShortcut, L"\u5FEB\u6377\u65B9\u5F0F(&C):", 0);
    // Typed as well as picked: a web address or a command line is no file to pick.
    edit(menuItemShortcut_, p, IdMenuItemShortcut, 0, false, browseFieldWidth);
    browse(menuItemShortcutSelect_, p, IdMenuItemShortcutSelect, 0);
    label(labelMenuItemShortcutDir_, p, IdLabelMenuItemShortcutDir, L"\u76EE\u5F55(&D):", 1);
    edit(menuItemShortcutDir_, p, IdMenuItemShortcutDir, 1);
    label(labelMenuItemShortcutParams_, p, IdLabelMenuItemShortcutParams, L"\u53C2\u6570(&P):", 2);
    edit(menuItemShortcutParams_, p, IdMenuItemShortcutParams, 2);
    label(labelMenuItemShortcutShow_, p, IdLabelMenuItemShortcutShow, L"\u663E\u793A(&S):", 3);
    combo(menuItemShortcutShow_, p, IdMenuItemShortcutShow, 3);
    FillLines(menuItemShortcutShow_, kShowLines);

    p = panel(panelMenuItemCommands_, IdPanelMenuItemCommands);
    // The three command buttons stand side by side 8 apart, at 0, 100 and 200.
    deleteMenuItem_.Create(p, IdDeleteMenuItem, L"\u5220\u9664\u83DC\u5355\u9879",
                           QxBounds(0, 8, kButtonWidth, kButtonHeight), font);
    moveMenuItemUp_.Create(p, IdMoveMenuItemUp, L"\u4E0A\u79FB", QxBounds(kButtonWidth + 8, 8, kButtonWidth, kButtonHeight),
                           font);
    moveMenuItemDown_.Create(p, IdMoveMenuItemDown, L"\u4E0B\u79FB",
                             QxBounds(2 * (kButtonWidth + 8), 8, kButtonWidth, kButtonHeight), font);
}

void TQxMenusEditorPane::RegisterHandlers() {
    // EN_CHANGE also fires when the code sets a field's text; the editor itself ignores changes
    // while the dialog is updating. The focus handler records the text that Escape restores.
    auto text = [this](int id, TQxEdit& field, void (TQxMenusEditor::*change)(const std::wstring&)) {
        form_.OnCommand(id, EN_CHANGE, [this, &field, change] { (editor_.*change)(field.Text()); });
        form_.OnCommand(id, EN_SETFOCUS, [this, &field] { FieldFocused(field); });
    };
    // A list reports the line the user picked; CBN_SELCHANGE comes from the user's choice, not
    // from a selection set by code.
    auto line = [this](int id, TQxComboBox& list, void (TQxMenusEditor::*change)(int)) {
        form_.OnCommand(id, CBN_SELCHANGE, [this, &list, change] { (editor_.*change)(list.ItemIndex()); });
    };
    auto click = [this](int id, void (TQxMenusEditor::*action)()) {
        form_.OnCommand(id, BN_CLICKED, [this, action] { (editor_.*action)(); });
    };
    // The tree tells its change in the form its parent asked for.
    form_.OnNotify(IdMenuEditor, TVN_SELCHANGEDW, [this](NMHDR&) { editor_.MenuEditorChange(); });
    form_.OnNotify(IdMenuEditor, TVN_SELCHANGEDA, [this](NMHDR&) { editor_.MenuEditorChange(); });
    // NMTVKEYDOWN starts with its NMHDR, so the header may be read as the whole notification.
    form_.OnNotify(IdMenuEditor, TVN_KEYDOWN, [this](NMHDR& header) { TreeKeyDown(reinterpret_cast<NMTVKEYDOWN&>(header)); });
    text(IdMenuName, menuName_, &TQxMenusEditor::MenuNameChange);
    text(IdMenuItemName, menuItemName_, &TQxMenusEditor::MenuItemNameChange);
    text(IdMenuItemFolder, menuItemFolder_, &TQxMenusEditor::MenuItemFolderChange);
    text(IdMenuItemShortcut, menuItemShortcut_, &TQxMenusEditor::MenuItemShortcutChange);
    text(IdMenuItemShortcutDir, menuItemShortcutDir_, &TQxMenusEditor::MenuItemShortcutDirChange);
    text(IdMenuItemShortcutParams, menuItemShortcutParams_, &TQxMenusEditor::MenuItemShortcutParamsChange);
    line(IdMenuItemShortcutShow, menuItemShortcutShow_, &TQxMenusEditor::MenuItemShortcutShowChange);
    line(IdMenuItemKind, menuItemKind_, &TQxMenusEditor::MenuItemKindChange);
    line(IdMenuItemSubmenu, menuItemSubmenu_, &TQxMenusEditor::MenuItemSubmenuChange);
    click(IdAddMenu, &TQxMenusEditor::AddMenuClick);
    click(IdDeleteMenu, &TQxMenusEditor::DeleteMenuClick);
    click(IdAddMenuItem, &TQxMenusEditor::AddMenuItemClick);
    click(IdDeleteMenuItem, &TQxMenusEditor::DeleteMenuItemClick);
    click(IdMoveMenuItemUp, &TQxMenusEditor::MoveMenuItemUpClick);
    click(IdMoveMenuItemDown, &TQxMenusEditor::MoveMenuItemDownClick);
    // These three buttons open a picker first, so the pane handles them and hands only the result
    // to the editor.
    form_.OnCommand(IdLoadMenuItemImage, BN_CLICKED, [this] { LoadMenuItemImageClick(); });
    form_.OnCommand(IdMenuItemShortcutSelect, BN_CLICKED, [this] { MenuItemShortcutSelectClick(); });
    form_.OnCommand(IdMenuItemFolderSelect, BN_CLICKED, [this] { MenuItemFolderSelectClick(); });
}

// ---- Filling ----

void TQxMenusEditorPane::Refresh() {
    TQxEditorView view = editor_.Refresh();
    // The submenu lines are matched before ShowEntry selects one of them, so the selected entry's
    // index already exists.
    menuItemSubmenu_.MatchLines(view.MenuNames);
    // Without panels in the view, the panels shown stay as they are.
    if (view.Panels) ShowPanels(*view.Panels);
    addMenuItem_.SetEnabled(view.CanAddMenuItem);
    Show(status_, view.Status);
    // While the same menu stays selected, the name field keeps what the user typed as long as
    // it means the menu as it is: a lone "*" (an empty name as yet) stays, so a folder menu
    // can be typed from its first character on.
    if (view.MenuName && (view.SelectionChanged || QxMenuNameParts(menuName_.Text()) != QxMenuNameParts(*view.MenuName)))
        Show(menuName_, *view.MenuName);
    // Fields of a kind other than the entry's keep what they showed before; their panels are
    // hidden.
    if (view.Entry) ShowEntry(*view.Entry);
}

// The panels aligned to the top stack from the box's top edge, the item's own first; the
// commands take what remains below them.
void TQxMenusEditorPane::ShowPanels(TQxEditorPanels panels) {
    using P = TQxEditorPanel;
    struct Placed {
        TQxPanel& panel;
        P which;
        int rows;  // 0: fills what remains
    };
    // The array's order is the stacking order from the top of the box, so the item's own panel
    // comes above its kind's panel.
    Placed placed[] = {
        {panelMenus_, P::PanelMenus, 0},
        {panelMenu_, P::PanelMenu, 0},
        {panelMenuItem_, P::PanelMenuItem, 3},
        {panelMenuItemFolder_, P::PanelMenuItemFolder, 1},
        {panelMenuItemSubmenu_, P::PanelMenuItemSubmenu, 1},
        {panelMenuItemShortcut_, P::PanelMenuItemShortcut, 4},
        {panelMenuItemCommands_, P::PanelMenuItemCommands, 0},
    };
    // A control that is hidden keeps the focus it had, and an Enter there would close (and
    // save) the dialog: the keyboard goes back to the tree.
    HWND focused = GetFocus();
    // Focus leaves a panel that is about to be hidden before the loop below hides it.
    for (Placed& p : placed)
        if (!Shows(panels, p.which) && focused && IsChild(p.panel.Handle(), focused)) menuEditor_.Focus();
    RECT inner = editorSelectionDetails_.Inner();
    int top = inner.top;
    for (Placed& p : placed) {
        bool shown = Shows(panels, p.which);
        if (shown) {
            // A panel with rows takes rows * 28 + 4; with 0 it fills to the bottom, never below
            // zero. For a shortcut the item panel takes 88 from the top, the shortcut panel the
            // next 116, and the commands fill the rest below 204.
            int height = p.rows ? p.rows * kRowHeight + 4 : std::max(0, static_cast<int>(inner.bottom) - top);
            p.panel.SetBounds(RECT{inner.left, top, inner.right, top + height});
            // Only panels with rows move the top down, so a filling panel must come after every
            // panel stacked above it.
            if (p.rows) top += height;
        }
        p.panel.SetVisible(shown);
    }
}

void TQxMenusEditorPane::ShowEntry(const TQxEntryFields& fields) {
    // An entry kept as it is can still be selected, moved or deleted, but its name, image and kind
    // cannot change here.
    menuItemName_.SetReadOnly(fields.KeptAsItIs);
    loadMenuItemImage_.SetEnabled(!fields.KeptAsItIs);
    menuItemKind_.SetEnabled(!fields.KeptAsItIs);
    Show(menuItemName_, fields.Name);
    Show(menuItemImage_, fields.ImageFileName);
    menuItemKind_.SetItemIndex(fields.Kind);
    switch (fields.Kind) {
        case KindShortcut:
            Show(menuItemShortcut_, fields.Target);
            Show(menuItemShortcutDir_, fields.WorkingDirectory);
            Show(menuItemShortcutParams_, fields.Parameters);
            menuItemShortcutShow_.SetItemIndex(fields.ShowMode);
            break;
        case KindSubmenu:
            // The index is -1 when the entry has no submenu.
            menuItemSubmenu_.SetItemIndex(fields.SubmenuIndex);
            break;
        case KindFolder:
            Show(menuItemFolder_, fields.FolderPath);
            break;
        default:
            break;
    }
}

// The keys a tree of names is expected to know. The tree tells them before it acts on them
// itself, and does nothing of its own with these two.
void TQxMenusEditorPane::TreeKeyDown(const NMTVKEYDOWN& key) {
    if (key.wVKey == VK_F2)
        editor_.EditSelectedName();
    else if (key.wVKey == VK_DELETE)
        editor_.DeleteSelected();
}

void TQxMenusEditorPane::FieldFocused(const TQxEdit& field) {
    // The handle and text at focus time are what Escape returns to, for that field only.
    fieldBeforeEdit_ = field.Handle();
    textBeforeEdit_ = field.Text();
}

// Returns true when the key was handled here. Only Enter and Escape with the focus inside the
// details box are taken.
bool TQxMenusEditorPane::FieldKey(UINT key) {
    HWND focused = GetFocus();
    if (!focused || !IsChild(editorSelectionDetails_.Handle(), focused)) return false;
    if (key == VK_RETURN) {
        // A button among the fields takes its Enter as a click, as the button with the focus
        // does in any dialog.
        if (IsButton(focused))
            SendMessageW(focused, BM_CLICK, 0, 0);
        else
            menuEditor_.Focus();
        return true;
    }
    // Escape is taken only in the field whose text was recorded, and only when that text has since
    // changed; otherwise the key goes on as usual.
    if (key != VK_ESCAPE || focused != fieldBeforeEdit_) return false;
    TQxEdit* field = nullptr;
    // The read-only image field is left out: its text never changes by typing.
    for (TQxEdit* candidate : {&menuName_, &menuItemName_, &menuItemFolder_, &menuItemShortcut_, &menuItemShortcutDir_,
                               &menuItemShortcutParams_})
        if (candidate->Handle() == focused) field = candidate;
    if (!field || field->Text() == textBeforeEdit_) return false;
    // As typing would: the field tells the editor, which puts the model back.
    field->SetText(textBeforeEdit_);
    // The whole restored text is selected, as when the field is focused by the editor.
    SendMessageW(focused, EM_SETSEL, 0, -1);
    return true;
}

// ---- The buttons that ask the user first ----

void TQxMenusEditorPane::LoadMenuItemImageClick() {
    // Cancelling the host's browser changes nothing; a chosen path is widened together with the
    // root folder it is relative to.
    std::string chosen;
    if (!form_.Plugin().BrowseForImage(form_.Handle(), chosen)) return;
    editor_.LoadMenuItemImage(qx::Widen(form_.Plugin().GetRootFolder()), qx::Widen(chosen));
}

// The chosen file goes into the field as typing would put it there, and the field tells the
// editor; an entry not named yet is named after the program.
void TQxMenusEditorPane::MenuItemShortcutSelectClick() {
    TQxFilePick pick;
    pick.Owner = form_.Handle();
    // The picker starts from the target as it stands in the field.
    pick.FileName = menuItemShortcut_.Text();
    pick.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_HIDEREADONLY;
    std::optional<std::wstring> chosen = QxPickFile(pick);
    if (!chosen) return;
    // Setting the text first sends the new target to the editor through EN_CHANGE; only then is
    // the program's name offered for the entry's name.
    menuItemShortcut_.SetText(*chosen);
    editor_.ShortcutProgramChosen(QxProgramName(*chosen));
}

// As with the program, the field takes the folder as typing would and tells the editor.
void TQxMenusEditorPane::MenuItemFolderSelectClick() {
    // A cancelled picker leaves the field and the model unchanged.
    if (std::optional<std::wstring> chosen = QxPickFolder(form_.Handle(), menuItemFolder_.Text()))
        menuItemFolder_.SetText(*chosen);
}

// ---- The tree view as the editor's tree ----

TQxTreeNode TQxMenusEditorPane::Parent(TQxTreeNode node) const { return menuEditor_.Parent(Item(node)); }

std::vector<TQxTreeNode> TQxMenusEditorPane::Children(TQxTreeNode node) const {
    std::vector<HTREEITEM> items = menuEditor_.Children(Item(node));
    // The handles are carried over in the tree's order, which the editor relies on since its nodes
    // map to menus and entries by position.
    return std::vector<TQxTreeNode>(items.begin(), items.end());
}

TQxTreeNode TQxMenusEditorPane::AddChild(TQxTreeNode parent) { return menuEditor_.Add(Item(parent), L""); }

void TQxMenusEditorPane::RemoveFirstChild(TQxTreeNode parent) {
    std::vector<HTREEITEM> items = menuEditor_.Children(Item(parent));
    // A parent without children is left alone.
    if (!items.empty()) menuEditor_.Delete(items.front());
}

std::wstring TQxMenusEditorPane::Caption(TQxTreeNode node) const { return menuEditor_.ItemText(Item(node)); }

void TQxMenusEditorPane::SetCaption(TQxTreeNode node, const std::wstring& caption) {
    menuEditor_.SetItemText(Item(node), caption);
}

void TQxMenusEditorPane::Expand(TQxTreeNode node) { menuEditor_.Expand(Item(node)); }

TQxTreeNode TQxMenusEditorPane::Selected() const { return menuEditor_.Selected(); }

void TQxMenusEditorPane::Select(TQxTreeNode node) { menuEditor_.Select(Item(node)); }

// ---- The dialog as the editor's owner ----

bool TQxMenusEditorPane::Updating() const { return form_.Updating(); }

void TQxMenusEditorPane::MarkModified() { form_.MarkModified(); }

void TQxMenusEditorPane::RefreshEditor() { form_.RefreshEditor(); }

bool TQxMenusEditorPane::Confirm(const std::wstring& question) {
    // MB_DEFBUTTON2 makes No the default, so pressing Enter at the question keeps the menu.
    return QxDialogMessage(form_.Handle(), question, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

void TQxMenusEditorPane::Focus(TQxEditorFocus where) {
    TQxEdit* field = where == TQxEditorFocus::MenuName       ? &menuName_
                     : where == TQxEditorFocus::MenuItemName ? &menuItemName_
                                                             : nullptr;
    // Any other focus target, TQxEditorFocus::Tree included, sends the keyboard to the tree.
    if (!field) return menuEditor_.Focus();
    field->Focus();
    SendMessageW(field->Handle(), EM_SETSEL, 0, -1);
}

#include "QxMenusEditor.h"

#include "QxMenuImages.h"
#include "QxMenus.h"

#include <algorithm>

namespace {

const wchar_t kFolderMark = L'*';

using P = TQxEditorPanel;

TQxEditorPanels KindPanel(TQxItemKind kind) {
    switch (kind) {
        case KindShortcut:
            return static_cast<TQxEditorPanels>(P::PanelMenuItemShortcut);
        case KindSubmenu:
            return static_cast<TQxEditorPanels>(P::PanelMenuItemSubmenu);
        case KindFolder:
            return static_cast<TQxEditorPanels>(P::PanelMenuItemFolder);
        default:
            return 0;
    }
}

}  // namespace

std::wstring QxFileNamePart(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/:");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The host gives its root with or without a trailing backslash, and a path below it with or
// without a leading one; either way one backslash must stand between them.
std::wstring QxHostImagePath(const std::wstring& rootFolder, const std::wstring& chosenPath) {
    bool onDrive = chosenPath.size() >= 2 && chosenPath[1] == L':';
    bool onShare = chosenPath.compare(0, 2, L"\\\\") == 0;
    if (onDrive || onShare || rootFolder.empty()) return chosenPath;
    size_t rootEnd = rootFolder.find_last_not_of(L"\\/");
    std::wstring root = rootEnd == std::wstring::npos ? std::wstring() : rootFolder.substr(0, rootEnd + 1);
    size_t start = chosenPath.find_first_not_of(L"\\/");
    return root + L'\\' + (start == std::wstring::npos ? std::wstring() : chosenPath.substr(start));
}

TQxMenuNameParts QxMenuNameParts(const std::wstring& text) {
    if (text.empty() || text.front() != kFolderMark) return {text, std::wstring()};
    return {text.substr(1), text.substr(1)};
}

TQxMenusEditor::TQxMenusEditor(TQxMenus& menus, IQxEditorTree& tree, IQxEditorOwner& owner)
    : menus_(menus), tree_(tree), owner_(owner) {}

// ---------------------------------------------------------------------------------------
// Filling

TQxEditorView TQxMenusEditor::Refresh() {
    TQxEditorView view;
    for (int m = 0; m < menus_.MenuCount(); ++m) view.MenuNames.push_back(menus_.Menus(m)->Name);
    SyncTree();
    TQxTreeNode selected = tree_.Selected();
    if (selected != lastSelectedNode_) {
        lastSelectedNode_ = selected;
        view.Panels = ChoosePanels();
    }
    if (TQxMenu* menu = SelectedMenu())
        view.MenuName = menu->FolderPath.empty() ? menu->Name : kFolderMark + menu->Name;
    if (TQxMenuItem* entry = SelectedEntry()) view.Entry = FieldsOf(*entry);
    return view;
}

void TQxMenusEditor::SyncChildCount(TQxTreeNode parent, size_t count) {
    size_t have = tree_.Children(parent).size();
    for (; have < count; ++have) tree_.AddChild(parent);
    for (; have > count; --have) tree_.RemoveFirstChild(parent);
}

void TQxMenusEditor::SyncCaption(TQxTreeNode node, const std::wstring& caption) {
    if (tree_.Caption(node) != caption) tree_.SetCaption(node, caption);
}

void TQxMenusEditor::SyncTree() {
    TQxTreeNode root = tree_.Root();
    SyncChildCount(root, static_cast<size_t>(menus_.MenuCount()));
    std::vector<TQxTreeNode> menuNodes = tree_.Children(root);
    for (int m = 0; m < menus_.MenuCount(); ++m) {
        TQxMenu* menu = menus_.Menus(m);
        TQxTreeNode menuNode = menuNodes[static_cast<size_t>(m)];
        SyncCaption(menuNode, menu->Name);
        SyncChildCount(menuNode, static_cast<size_t>(menu->ItemCount()));
        std::vector<TQxTreeNode> entryNodes = tree_.Children(menuNode);
        for (int i = 0; i < menu->ItemCount(); ++i) SyncCaption(entryNodes[static_cast<size_t>(i)], menu->Items(i)->Name);
    }
    tree_.Expand(root);
}

// The root, or no node at all, shows the panel that adds menus.
TQxEditorPanels TQxMenusEditor::ChoosePanels() const {
    if (SelectedMenu()) return static_cast<TQxEditorPanels>(P::PanelMenu);
    if (TQxMenuItem* entry = SelectedEntry())
        return (P::PanelMenuItem | P::PanelMenuItemCommands) | KindPanel(entry->Kind);
    return static_cast<TQxEditorPanels>(P::PanelMenus);
}

TQxEntryFields TQxMenusEditor::FieldsOf(const TQxMenuItem& entry) const {
    TQxEntryFields fields;
    fields.Name = entry.Name;
    if (entry.Image) fields.ImageFileName = QxFileNamePart(entry.Image->FilePath);
    fields.Kind = entry.Kind;
    fields.Target = entry.Target;
    fields.WorkingDirectory = entry.WorkingDirectory;
    fields.Parameters = entry.Parameters;
    fields.ShowMode = entry.ShowMode;
    fields.SubmenuIndex = entry.Submenu ? menus_.IndexOfMenu(entry.Submenu) : -1;
    fields.FolderPath = entry.FolderPath;
    return fields;
}

int TQxMenusEditor::Position(TQxTreeNode node) const {
    std::vector<TQxTreeNode> siblings = tree_.Children(tree_.Parent(node));
    auto it = std::find(siblings.begin(), siblings.end(), node);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

TQxMenu* TQxMenusEditor::SelectedMenu() const {
    TQxTreeNode node = tree_.Selected();
    if (!node || tree_.Parent(node) != tree_.Root()) return nullptr;
    int position = Position(node);
    return position >= 0 && position < menus_.MenuCount() ? menus_.Menus(position) : nullptr;
}

TQxMenuItem* TQxMenusEditor::SelectedEntry() const {
    TQxTreeNode node = tree_.Selected();
    TQxTreeNode menuNode = node ? tree_.Parent(node) : nullptr;
    if (!menuNode || tree_.Parent(menuNode) != tree_.Root()) return nullptr;
    int menuPosition = Position(menuNode);
    if (menuPosition < 0 || menuPosition >= menus_.MenuCount()) return nullptr;
    TQxMenu* menu = menus_.Menus(menuPosition);
    int position = Position(node);
    return position >= 0 && position < menu->ItemCount() ? menu->Items(position) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Edits

void TQxMenusEditor::MenuEditorChange() {
    if (!owner_.Updating()) owner_.RefreshEditor();
}

void TQxMenusEditor::Changed() {
    owner_.MarkModified();
    owner_.RefreshEditor();
}

template <typename TChange>
void TQxMenusEditor::EditMenu(TChange change) {
    if (owner_.Updating()) return;
    TQxMenu* menu = SelectedMenu();
    if (!menu) return;
    change(*menu);
    Changed();
}

template <typename TChange>
void TQxMenusEditor::EditEntry(TChange change) {
    if (owner_.Updating()) return;
    TQxMenuItem* entry = SelectedEntry();
    if (!entry) return;
    if (!change(*entry)) return;
    Changed();
}

void TQxMenusEditor::MenuNameChange(const std::wstring& text) {
    EditMenu([&](TQxMenu& menu) {
        TQxMenuNameParts parts = QxMenuNameParts(text);
        menu.Name = parts.Name;
        menu.FolderPath = parts.FolderPath;
    });
}

void TQxMenusEditor::MenuItemNameChange(const std::wstring& text) {
    EditEntry([&](TQxMenuItem& entry) { return entry.Name = text, true; });
}

void TQxMenusEditor::MenuItemFolderChange(const std::wstring& text) {
    EditEntry([&](TQxMenuItem& entry) { return entry.FolderPath = text, true; });
}

void TQxMenusEditor::MenuItemShortcutChange(const std::wstring& text) {
    EditEntry([&](TQxMenuItem& entry) { return entry.Target = text, true; });
}

void TQxMenusEditor::MenuItemShortcutDirChange(const std::wstring& text) {
    EditEntry([&](TQxMenuItem& entry) { return entry.WorkingDirectory = text, true; });
}

void TQxMenusEditor::MenuItemShortcutParamsChange(const std::wstring& text) {
    EditEntry([&](TQxMenuItem& entry) { return entry.Parameters = text, true; });
}

// A list without a selected line (or a line it does not have) chooses nothing.
void TQxMenusEditor::MenuItemShortcutShowChange(int line) {
    EditEntry([&](TQxMenuItem& entry) {
        if (line < 0 || line > 3) return false;
        entry.ShowMode = line;
        return true;
    });
}

void TQxMenusEditor::MenuItemKindChange(int line) {
    EditEntry([&](TQxMenuItem& entry) {
        if (line < KindSeparator || line > KindFolder) return false;
        entry.Kind = static_cast<TQxItemKind>(line);
        // What the file held for the old kind means nothing to the new one.
        entry.UnknownKindValues.clear();
        entry.ExtraValues.clear();
        return true;
    });
}

// The file keeps the name of the menu an entry opens, so the name follows the choice.
void TQxMenusEditor::MenuItemSubmenuChange(int line) {
    EditEntry([&](TQxMenuItem& entry) {
        if (line < 0 || line >= menus_.MenuCount()) return false;
        entry.Submenu = menus_.Menus(line);
        entry.SubmenuName = entry.Submenu->Name;
        return true;
    });
}

void TQxMenusEditor::AddMenuClick() {
    new TQxMenu(&menus_);
    Changed();
    TQxTreeNode selected = tree_.Selected();
    if (!selected) return;
    std::vector<TQxTreeNode> children = tree_.Children(selected);
    if (!children.empty()) tree_.Select(children.back());
}

void TQxMenusEditor::DeleteMenuClick() {
    TQxMenu* menu = SelectedMenu();
    if (!menu) return;
    delete menu;
    Changed();
}

void TQxMenusEditor::AddMenuItemClick() {
    TQxMenu* menu = SelectedMenu();
    if (!menu) return;
    TQxTreeNode menuNode = tree_.Selected();
    new TQxMenuItem(menu);
    Changed();
    std::vector<TQxTreeNode> children = tree_.Children(menuNode);
    if (!children.empty()) tree_.Select(children.back());
}

void TQxMenusEditor::DeleteMenuItemClick() {
    TQxMenuItem* entry = SelectedEntry();
    if (!entry) return;
    delete entry;
    Changed();
}

// The selection follows the moved entry to its new place.
void TQxMenusEditor::MoveMenuItemUpClick() {
    TQxMenuItem* entry = SelectedEntry();
    if (!entry || !entry->MoveUp()) return;
    int position = entry->IndexInMenu();
    TQxTreeNode menuNode = tree_.Parent(tree_.Selected());
    Changed();
    tree_.Select(tree_.Children(menuNode)[static_cast<size_t>(position)]);
}

void TQxMenusEditor::MoveMenuItemDownClick() {
    TQxMenuItem* entry = SelectedEntry();
    if (!entry || !entry->MoveDown()) return;
    int position = entry->IndexInMenu();
    TQxTreeNode menuNode = tree_.Parent(tree_.Selected());
    Changed();
    tree_.Select(tree_.Children(menuNode)[static_cast<size_t>(position)]);
}

void TQxMenusEditor::LoadMenuItemImage(const std::wstring& rootFolder, const std::wstring& chosenPath) {
    TQxMenuItem* entry = SelectedEntry();
    if (!entry) return;
    entry->Image = menus_.ImageFromFile(QxHostImagePath(rootFolder, chosenPath));
    Changed();
}

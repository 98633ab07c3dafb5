#include "QxMenusEditor.h"

#include "QxMenuIcons.h"
#include "QxMenuImages.h"
#include "QxMenus.h"
#include "QxTexts.h"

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

bool IsFolderMenu(const TQxMenu& menu) { return !menu.FolderPath.empty(); }

// A kind this version does not know: the line is written back as the file held it.
bool KeptAsItIs(const TQxMenuItem& entry) { return !entry.UnknownKindValues.empty(); }

std::wstring Quoted(const std::wstring& text) { return QxText(QX_TEXT_QUOTED, {text}); }

// A dock label as the user reads it: the blanks the dock keeps around it show as nothing.
std::wstring Trimmed(const std::wstring& text) {
    const wchar_t* blanks = L" \t\r\n\u3000";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The labels as the user reads them, quoted and listed; an icon without a label still counts.
std::wstring ListOfLabels(const std::vector<std::wstring>& labels) {
    std::wstring list;
    for (const std::wstring& label : labels) {
        if (!list.empty()) list += QxText(QX_TEXT_LIST_SEPARATOR);
        std::wstring shown = Trimmed(label);
        list += Quoted(shown.empty() ? QxText(QX_TEXT_UNNAMED_ICON) : shown);
    }
    return list;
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

TQxMenusEditor::TQxMenusEditor(TQxMenus& menus, IQxMenuIcons& icons, IQxEditorTree& tree, IQxEditorOwner& owner)
    : menus_(menus), icons_(icons), tree_(tree), owner_(owner) {}

// ---------------------------------------------------------------------------------------
// Filling

TQxEditorView TQxMenusEditor::Refresh() {
    TQxEditorView view;
    for (int m = 0; m < menus_.MenuCount(); ++m) view.MenuNames.push_back(menus_.Menus(m)->Name);
    SyncTree();
    // A node the tree keeps may stand for another entry after an edit, and a kind may have
    // changed: the panels always follow what is selected now.
    TQxTreeNode selected = tree_.Selected();
    view.SelectionChanged = selected != lastSelectedNode_;
    lastSelectedNode_ = selected;
    if (selected || view.SelectionChanged) view.Panels = ChoosePanels();
    view.Status = status_;
    if (TQxMenu* menu = SelectedMenu()) {
        view.MenuName = IsFolderMenu(*menu) ? kFolderMark + menu->Name : menu->Name;
        if (IsFolderMenu(*menu)) {
            view.CanAddMenuItem = false;
            view.Status = QxText(QX_TEXT_FOLDER_MENU_STATUS, {menu->FolderPath});
            // Entries it had as an ordinary menu stay in memory, so that taking the "*" away
            // brings them back, but a save writes a folder menu without them.
            if (menu->ItemCount() > 0)
                view.Status += QxText(QX_TEXT_FOLDER_MENU_DROPS_ENTRIES, {std::to_wstring(menu->ItemCount())});
        }
    }
    if (TQxMenuItem* entry = SelectedEntry()) {
        view.Entry = FieldsOf(*entry);
        if (KeptAsItIs(*entry))
            view.Status = QxText(QX_TEXT_ENTRY_KEPT_AS_IT_IS);
    }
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
        // A folder menu's entries are a listing its folder gave when a cascade showed it: they
        // are never saved, so they are not the user's to edit.
        int shown = IsFolderMenu(*menu) ? 0 : menu->ItemCount();
        SyncChildCount(menuNode, static_cast<size_t>(shown));
        std::vector<TQxTreeNode> entryNodes = tree_.Children(menuNode);
        for (int i = 0; i < shown; ++i) SyncCaption(entryNodes[static_cast<size_t>(i)], menu->Items(i)->Name);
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
    // A picture that could not be shown is still the entry's.
    const std::wstring& imagePath = entry.Image ? entry.Image->FilePath : entry.ImagePath;
    if (!imagePath.empty()) fields.ImageFileName = QxFileNamePart(imagePath);
    fields.Kind = entry.Kind;
    fields.Target = entry.Target;
    fields.WorkingDirectory = entry.WorkingDirectory;
    fields.Parameters = entry.Parameters;
    fields.ShowMode = entry.ShowMode;
    fields.SubmenuIndex = entry.Submenu ? menus_.IndexOfMenu(entry.Submenu) : -1;
    fields.FolderPath = entry.FolderPath;
    fields.KeptAsItIs = KeptAsItIs(entry);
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
    if (IsFolderMenu(*menu)) return nullptr;
    int position = Position(node);
    return position >= 0 && position < menu->ItemCount() ? menu->Items(position) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Edits

// What a status line said was about the node it was said for.
void TQxMenusEditor::MenuEditorChange() {
    if (owner_.Updating()) return;
    status_.clear();
    owner_.RefreshEditor();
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
    if (!entry || KeptAsItIs(*entry)) return;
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

void TQxMenusEditor::ShortcutProgramChosen(const std::wstring& programName) {
    EditEntry([&](TQxMenuItem& entry) {
        if (entry.Name != QxNewMenuItemName || programName.empty()) return false;
        entry.Name = programName;
        return true;
    });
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
    if (children.empty()) return;
    tree_.Select(children.back());
    owner_.Focus(TQxEditorFocus::MenuName);
}

std::wstring TQxMenusEditor::DeleteMenuQuestion(const TQxMenu& menu) const {
    std::wstring losses;
    if (menu.ItemCount() > 0 && !IsFolderMenu(menu))
        losses += QxText(QX_TEXT_DELETE_ENTRIES_TOO, {std::to_wstring(menu.ItemCount())}) + L"\n";
    std::vector<std::wstring> icons = icons_.LabelsOpening(menus_.IndexOfMenu(&menu));
    if (!icons.empty())
        losses += QxText(icons.size() == 1 ? QX_TEXT_DELETE_MOVES_ICON : QX_TEXT_DELETE_MOVES_ICONS, {ListOfLabels(icons)}) + L"\n";
    std::wstring openers;
    size_t openerCount = 0;
    for (int m = 0; m < menus_.MenuCount(); ++m) {
        const TQxMenu* other = menus_.Menus(m);
        if (other == &menu) continue;
        for (int i = 0; i < other->ItemCount(); ++i) {
            const TQxMenuItem* entry = other->Items(i);
            if (entry->Kind != KindSubmenu || entry->Submenu != &menu) continue;
            if (!openers.empty()) openers += QxText(QX_TEXT_LIST_SEPARATOR);
            openers += QxText(QX_TEXT_ENTRY_OF_MENU, {other->Name, entry->Name});
            ++openerCount;
        }
    }
    if (!openers.empty())
        losses += QxText(openerCount == 1 ? QX_TEXT_DELETE_LEAVES_OPENER : QX_TEXT_DELETE_LEAVES_OPENERS, {openers}) + L"\n";
    if (losses.empty()) return {};
    return QxText(QX_TEXT_DELETE_MENU_QUESTION, {menu.Name}) + L"\n\n" + losses;
}

// The selection goes to "Menus", never to the next menu, where a second click would delete
// that one too. The icons keep opening the menus they opened: their places follow.
void TQxMenusEditor::DeleteMenuClick() {
    TQxMenu* menu = SelectedMenu();
    if (!menu) return;
    std::wstring question = DeleteMenuQuestion(*menu);
    if (!question.empty()) {
        if (!owner_.Confirm(question)) return;
        // The question's loop may have let the selection or the menus change: delete only
        // the menu the user was asked about, if it is still selected.
        if (SelectedMenu() != menu || menus_.IndexOfMenu(menu) < 0) return;
    }
    int index = menus_.IndexOfMenu(menu);
    std::wstring name = menu->Name;
    delete menu;
    std::vector<std::wstring> moved = icons_.MenuDeleted(index);
    Changed();
    tree_.Select(tree_.Root());
    if (!moved.empty()) {
        status_ = QxText(QX_TEXT_MENU_DELETED, {name, ListOfLabels(moved)});
        owner_.RefreshEditor();
    }
    owner_.Focus(TQxEditorFocus::Tree);
}

void TQxMenusEditor::AddMenuItemClick() {
    TQxMenu* menu = SelectedMenu();
    if (!menu || IsFolderMenu(*menu)) return;
    TQxTreeNode menuNode = tree_.Selected();
    new TQxMenuItem(menu);
    Changed();
    std::vector<TQxTreeNode> children = tree_.Children(menuNode);
    if (children.empty()) return;
    tree_.Select(children.back());
    owner_.Focus(TQxEditorFocus::MenuItemName);
}

// The entry that takes the deleted one's place is selected, else the one before it, else the
// menu.
void TQxMenusEditor::DeleteMenuItemClick() {
    TQxMenuItem* entry = SelectedEntry();
    if (!entry) return;
    TQxMenu* menu = entry->Menu();
    int position = entry->IndexInMenu();
    TQxTreeNode menuNode = tree_.Parent(tree_.Selected());
    delete entry;
    Changed();
    std::vector<TQxTreeNode> entryNodes = tree_.Children(menuNode);
    if (entryNodes.empty())
        tree_.Select(menuNode);
    else
        tree_.Select(entryNodes[static_cast<size_t>(std::min(position, menu->ItemCount() - 1))]);
    owner_.Focus(TQxEditorFocus::Tree);
}

void TQxMenusEditor::EditSelectedName() {
    if (SelectedMenu())
        owner_.Focus(TQxEditorFocus::MenuName);
    else if (SelectedEntry())
        owner_.Focus(TQxEditorFocus::MenuItemName);
}

void TQxMenusEditor::DeleteSelected() {
    if (SelectedMenu())
        DeleteMenuClick();
    else if (SelectedEntry())
        DeleteMenuItemClick();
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
    if (!entry || KeptAsItIs(*entry)) return;
    // A picture chosen now that cannot be shown is not taken.
    entry->Image = menus_.ImageFromFile(QxHostImagePath(rootFolder, chosenPath));
    entry->ImagePath = entry->Image ? entry->Image->FilePath : std::wstring();
    Changed();
}

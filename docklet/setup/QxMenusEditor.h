#pragma once
// The menus editor of the setup dialog without its windows: a tree of every menu and its
// entries kept in step with the live configuration, the choice of detail panels for the
// selected node, the values of the detail fields, and every edit the fields and buttons make.
// The tree is reached through an interface, a tree view in the dialog and a plain tree in
// tests; nodes are tied to menus and entries by position only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TQxMenus;
class TQxMenu;
class TQxMenuItem;
class IQxMenuIcons;

// A node of the editor's tree, as the tree names it; null is no node.
using TQxTreeNode = void*;

class IQxEditorTree {
public:
    virtual ~IQxEditorTree() = default;
    // The one top-level node, "Menus".
    virtual TQxTreeNode Root() const = 0;
    // None for the root.
    virtual TQxTreeNode Parent(TQxTreeNode node) const = 0;
    virtual std::vector<TQxTreeNode> Children(TQxTreeNode node) const = 0;
    virtual TQxTreeNode AddChild(TQxTreeNode parent) = 0;  // at the end
    // Removing the selected node moves the selection as the tree decides.
    virtual void RemoveFirstChild(TQxTreeNode parent) = 0;
    virtual std::wstring Caption(TQxTreeNode node) const = 0;
    virtual void SetCaption(TQxTreeNode node, const std::wstring& caption) = 0;
    virtual void Expand(TQxTreeNode node) = 0;
    virtual TQxTreeNode Selected() const = 0;
    // Reports the change to the dialog as a user's selection does.
    virtual void Select(TQxTreeNode node) = 0;
};

// Where the keyboard goes after a button has done its work.
enum class TQxEditorFocus { Tree, MenuName, MenuItemName };

// What the editor needs of the dialog around it.
class IQxEditorOwner {
public:
    virtual ~IQxEditorOwner() = default;
    // True while the dialog fills its controls from the model: changes are then not edits.
    virtual bool Updating() const = 0;
    virtual void MarkModified() = 0;
    // Fills every control of the dialog from the model, the editor's through Refresh.
    virtual void RefreshEditor() = 0;
    // Asks the user a yes-or-no question over the dialog; true for yes. It runs a message
    // loop: anything the editor looked up before may have changed when it returns.
    virtual bool Confirm(const std::wstring& question) = 0;
    // Moves the keyboard focus; a name field gets its whole text selected.
    virtual void Focus(TQxEditorFocus where) = 0;
};

// The detail panels, one bit each.
enum class TQxEditorPanel : unsigned {
    PanelMenus = 1u << 0,
    PanelMenu = 1u << 1,
    PanelMenuItem = 1u << 2,
    PanelMenuItemFolder = 1u << 3,
    PanelMenuItemSubmenu = 1u << 4,
    PanelMenuItemShortcut = 1u << 5,
    PanelMenuItemCommands = 1u << 6,
};
using TQxEditorPanels = unsigned;
constexpr TQxEditorPanels operator|(TQxEditorPanel a, TQxEditorPanel b) {
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr TQxEditorPanels operator|(TQxEditorPanels a, TQxEditorPanel b) { return a | static_cast<unsigned>(b); }
constexpr bool Shows(TQxEditorPanels panels, TQxEditorPanel panel) { return (panels & static_cast<unsigned>(panel)) != 0; }

// The fields of the selected entry. Only those of its kind are meant to be shown; the
// others keep what they showed before.
struct TQxEntryFields {
    std::wstring Name;
    std::wstring ImageFileName;  // the file-name part of its image file, empty without one
    int Kind = 0;
    std::wstring Target;
    std::wstring WorkingDirectory;
    std::wstring Parameters;
    int ShowMode = 0;
    int SubmenuIndex = -1;  // the submenu's line in the submenu list, -1 for none
    std::wstring FolderPath;
    // An entry of a kind a newer version wrote: kept as the file holds it, nothing of it can
    // be changed here (it can still be moved or deleted as a whole).
    bool KeptAsItIs = false;
};

// What the editor's controls show after a refresh.
struct TQxEditorView {
    // One line per menu, for the submenu list.
    std::vector<std::wstring> MenuNames;
    // The panels of the selected node and its kind, chosen anew on every refresh.
    std::optional<TQxEditorPanels> Panels;
    // The selection is another node than at the last refresh.
    bool SelectionChanged = false;
    // A folder menu's entries are its folder's listing: none can be added.
    bool CanAddMenuItem = true;
    // The editor's status line: why something cannot be done, or what an edit changed
    // besides what the tree shows.
    std::wstring Status;
    // The selected menu's name field, "*" in front for a folder menu.
    std::optional<std::wstring> MenuName;
    std::optional<TQxEntryFields> Entry;
};

class TQxMenusEditor {
public:
    TQxMenusEditor(TQxMenus& menus, IQxMenuIcons& icons, IQxEditorTree& tree, IQxEditorOwner& owner);
    TQxMenusEditor(const TQxMenusEditor&) = delete;
    TQxMenusEditor& operator=(const TQxMenusEditor&) = delete;

    // The editor's part of filling the dialog: the tree's shape and captions (nodes reused,
    // added at the end and removed from the front, so expansion and selection stay), the
    // panels when the selection changed, and the fields of the selected menu or entry.
    TQxEditorView Refresh();

    TQxMenu* SelectedMenu() const;
    TQxMenuItem* SelectedEntry() const;

    // The tree's selection changed: the dialog is filled anew, unless it is filling itself.
    void MenuEditorChange();

    // Edits of the fields; nothing while the dialog is updating.
    // "*" in front makes a folder menu whose name and folder are the rest of the text.
    void MenuNameChange(const std::wstring& text);
    void MenuItemNameChange(const std::wstring& text);
    void MenuItemFolderChange(const std::wstring& text);
    void MenuItemShortcutChange(const std::wstring& text);
    // A program was picked as the shortcut's target: an entry still named as it was added
    // takes the program's name.
    void ShortcutProgramChosen(const std::wstring& programName);
    void MenuItemShortcutDirChange(const std::wstring& text);
    void MenuItemShortcutParamsChange(const std::wstring& text);
    // Lines of the lists: show modes 0 to 3, kinds 0 to 3, one line per menu.
    void MenuItemShortcutShowChange(int line);
    void MenuItemKindChange(int line);
    void MenuItemSubmenuChange(int line);

    // The buttons.
    void AddMenuClick();
    // A menu that holds entries, that an icon opens or that an entry opens goes only when the
    // user says yes to a question that names them.
    void DeleteMenuClick();
    void AddMenuItemClick();
    void DeleteMenuItemClick();
    void MoveMenuItemUpClick();
    void MoveMenuItemDownClick();
    // An image the host's image browser gave, in the host's form: below its root folder
    // unless it is a full path. The entry gets the picture, or none when it cannot be loaded.
    void LoadMenuItemImage(const std::wstring& rootFolder, const std::wstring& chosenPath);

    // The tree's keys: F2 goes to the selected node's name, Delete deletes it as its button
    // does.
    void EditSelectedName();
    void DeleteSelected();

    // What deleting this menu would take with it, as the question to the user; empty when
    // the menu goes without loss.
    std::wstring DeleteMenuQuestion(const TQxMenu& menu) const;

private:
    template <typename TChange>
    void EditMenu(TChange change);
    template <typename TChange>
    void EditEntry(TChange change);
    void Changed();
    void SyncChildCount(TQxTreeNode parent, size_t count);
    void SyncCaption(TQxTreeNode node, const std::wstring& caption);
    void SyncTree();
    TQxEditorPanels ChoosePanels() const;
    TQxEntryFields FieldsOf(const TQxMenuItem& entry) const;
    int Position(TQxTreeNode node) const;

    TQxMenus& menus_;
    IQxMenuIcons& icons_;
    IQxEditorTree& tree_;
    IQxEditorOwner& owner_;
    TQxTreeNode lastSelectedNode_ = nullptr;
    std::wstring status_;
};

// What the text of a menu's name field makes of the menu: a "*" in front makes a folder
// menu whose name and folder are the rest of the text; any other text is an ordinary menu's
// name.
struct TQxMenuNameParts {
    std::wstring Name;
    std::wstring FolderPath;
    bool operator==(const TQxMenuNameParts& other) const { return Name == other.Name && FolderPath == other.FolderPath; }
    bool operator!=(const TQxMenuNameParts& other) const { return !(*this == other); }
};
TQxMenuNameParts QxMenuNameParts(const std::wstring& text);

// The file-name part of a path: what follows its last backslash, slash or drive colon.
std::wstring QxFileNamePart(const std::wstring& path);
// A path from the host's image browser as a file path: the root folder put in front, joined
// by exactly one backslash, unless the path is already a full one (a drive or a network
// share).
std::wstring QxHostImagePath(const std::wstring& rootFolder, const std::wstring& chosenPath);

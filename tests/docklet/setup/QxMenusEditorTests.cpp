// The menus editor without windows: the tree kept in step with the configuration, the
// panels and fields of the selection, and every edit of the fields and buttons.
#include "QxMenuEngine.h"
#include "QxMenuIcons.h"
#include "QxMenuImages.h"
#include "QxMenus.h"
#include "QxMenusEditor.h"
#include "QxPictures.h"
#include "QxTempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Lines = std::vector<std::wstring>;
using P = TQxEditorPanel;

namespace {

// A tree as a tree view keeps one: removing the selected node selects its next sibling,
// else its previous one, else its parent, and every change of the selection is reported.
class FakeTree : public IQxEditorTree {
public:
    struct Node {
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        std::wstring caption;
        bool expanded = false;
    };

    FakeTree() { root_.caption = L"Menus"; }

    TQxTreeNode Root() const override { return const_cast<Node*>(&root_); }
    TQxTreeNode Parent(TQxTreeNode node) const override { return Of(node)->parent; }
    std::vector<TQxTreeNode> Children(TQxTreeNode node) const override {
        std::vector<TQxTreeNode> out;
        for (auto& child : Of(node)->children) out.push_back(child.get());
        return out;
    }
    TQxTreeNode AddChild(TQxTreeNode parent) override {
        auto node = std::make_unique<Node>();
        node->parent = Of(parent);
        Of(parent)->children.push_back(std::move(node));
        return Of(parent)->children.back().get();
    }
    void RemoveFirstChild(TQxTreeNode parent) override {
        auto& children = Of(parent)->children;
        Node* first = children.front().get();
        if (Contains(first, selected_)) {
            Node* next = children.size() > 1 ? children[1].get() : Of(parent);
            children.erase(children.begin());
            Select(next);
            return;
        }
        children.erase(children.begin());
    }
    std::wstring Caption(TQxTreeNode node) const override { return Of(node)->caption; }
    void SetCaption(TQxTreeNode node, const std::wstring& caption) override {
        Of(node)->caption = caption;
        ++captionsSet;
    }
    void Expand(TQxTreeNode node) override { Of(node)->expanded = true; }
    TQxTreeNode Selected() const override { return selected_; }
    void Select(TQxTreeNode node) override {
        selected_ = Of(node);
        if (OnSelect) OnSelect();
    }

    // The node at a path of positions: {} the root, {m} a menu, {m, i} an entry.
    Node* At(std::vector<int> path) {
        Node* node = &root_;
        for (int p : path) node = node->children.at(static_cast<size_t>(p)).get();
        return node;
    }
    // The tree as lines, two blanks per level; the selected node is marked with ">".
    Lines Describe() const {
        Lines out;
        Describe(root_, 0, out);
        return out;
    }

    std::function<void()> OnSelect;
    int captionsSet = 0;

private:
    static Node* Of(TQxTreeNode node) { return static_cast<Node*>(node); }
    static bool Contains(const Node* node, const Node* inner) {
        for (; inner; inner = inner->parent)
            if (inner == node) return true;
        return false;
    }
    void Describe(const Node& node, int depth, Lines& out) const {
        out.push_back(std::wstring(static_cast<size_t>(depth) * 2, L' ') + (&node == selected_ ? L">" : L"") + node.caption);
        for (auto& child : node.children) Describe(*child, depth + 1, out);
    }

    Node root_;
    Node* selected_ = nullptr;
};

// The dock's icons, each a label and the menu it opens.
class FakeIcons : public IQxMenuIcons {
public:
    struct Icon {
        std::wstring label;
        int menuIndex;
    };
    std::vector<std::wstring> LabelsOpening(int menuIndex) const override {
        std::vector<std::wstring> out;
        for (const Icon& icon : icons)
            if (icon.menuIndex == menuIndex) out.push_back(icon.label);
        return out;
    }
    std::vector<std::wstring> MenuDeleted(int menuIndex) override {
        std::vector<std::wstring> reset;
        for (Icon& icon : icons) {
            if (icon.menuIndex == menuIndex) {
                icon.menuIndex = 0;
                reset.push_back(icon.label);
            } else if (icon.menuIndex > menuIndex) {
                --icon.menuIndex;
            }
        }
        return reset;
    }
    void MenusWritten() override {}
    std::vector<Icon> icons;
};

// The dialog around the editor: it keeps what the controls would show.
class Editor : public ::testing::Test, public IQxEditorOwner {
protected:
    Editor() {
        menus.Engine().ImageSize = 16;
        tree.OnSelect = [this] { editor.MenuEditorChange(); };
    }

    bool Updating() const override { return updating; }
    void MarkModified() override { ++modifiedCount; }
    bool Confirm(const std::wstring& question) override {
        questions.push_back(question);
        return answer;
    }
    void Focus(TQxEditorFocus where) override { focus = where; }
    void RefreshEditor() override {
        updating = true;
        TQxEditorView view = editor.Refresh();
        updating = false;
        if (view.Panels) panels = *view.Panels;
        canAddMenuItem = view.CanAddMenuItem;
        status = view.Status;
        menuName = view.MenuName;
        entry = view.Entry;
        menuNames = view.MenuNames;
    }

    TQxMenu* AddMenu(const std::wstring& name, const Lines& entries = {}) {
        auto* menu = new TQxMenu(&menus);
        menu->Name = name;
        for (auto& e : entries) (new TQxMenuItem(menu))->Name = e;
        return menu;
    }
    void WriteBytesOfPicture() {
        qxtest::MakeFolders(folders.Docklet() + L"Images");
        qxtest::WriteBytes(folders.Docklet() + L"Images\\图.bmp", qxtest::BitmapFileBytes(4, 4, 0x336699));
    }
    // Selects a node as the user does and lets the dialog refresh.
    void Select(std::vector<int> path) { tree.Select(tree.At(path)); }

    // The model as lines: "[name]" (with " folder=...") per menu, "  name" per entry.
    Lines Model() const {
        Lines out;
        for (int m = 0; m < menus.MenuCount(); ++m) {
            TQxMenu* menu = menus.Menus(m);
            out.push_back(L"[" + menu->Name + L"]" + (menu->FolderPath.empty() ? L"" : L" folder=" + menu->FolderPath));
            for (int i = 0; i < menu->ItemCount(); ++i) out.push_back(L"  " + menu->Items(i)->Name);
        }
        return out;
    }

    qxtest::DockletFolders folders;
    TQxMenus menus{folders.Root()};
    FakeTree tree;
    FakeIcons icons;
    TQxMenusEditor editor{menus, icons, tree, *this};

    bool updating = false;
    int modifiedCount = 0;
    TQxEditorPanels panels = 0;
    bool canAddMenuItem = true;
    std::wstring status;
    Lines questions;
    bool answer = true;
    std::optional<TQxEditorFocus> focus;
    std::optional<std::wstring> menuName;
    std::optional<TQxEntryFields> entry;
    Lines menuNames;
};

// ---- The tree ----

TEST_F(Editor, TreeShowsEveryMenuAndEntryInOrderAndExpandsTheRoot) {
    AddMenu(L"Tools", {L"Editor", L"Shell"});
    AddMenu(L"Empty");
    AddMenu(L"Games", {L"Chess"});
    RefreshEditor();
    EXPECT_EQ(tree.Describe(), (Lines{L"Menus", L"  Tools", L"    Editor", L"    Shell", L"  Empty", L"  Games", L"    Chess"}));
    EXPECT_TRUE(tree.At({})->expanded);
    EXPECT_EQ(menuNames, (Lines{L"Tools", L"Empty", L"Games"}));
    EXPECT_FALSE(entry);
    EXPECT_FALSE(menuName);
}

// Nodes are kept: a longer list gets nodes at its end, a shorter one loses them at its front,
// and every kept node keeps its expansion and the selection, only its caption changes.
TEST_F(Editor, TreeReusesNodesSoExpansionAndSelectionStay) {
    TQxMenu* first = AddMenu(L"A", {L"a1", L"a2", L"a3"});
    AddMenu(L"B", {L"b1"});
    RefreshEditor();
    FakeTree::Node* b = tree.At({1});
    FakeTree::Node* a3 = tree.At({0, 2});
    b->expanded = true;
    Select({0, 2});
    tree.captionsSet = 0;

    delete first->Items(0);
    AddMenu(L"C");
    RefreshEditor();
    EXPECT_EQ(tree.Describe(), (Lines{L"Menus", L"  A", L"    a2", L"    >a3", L"  B", L"    b1", L"  C"}));
    EXPECT_EQ(tree.At({0, 1}), a3);
    EXPECT_EQ(tree.At({1}), b);
    EXPECT_TRUE(b->expanded);
    EXPECT_EQ(tree.captionsSet, 1);  // only C is new: a2 and a3 kept their nodes

    delete menus.Menus(0);
    RefreshEditor();
    // The first menu node went with the selected entry in it; the selection moved on to B.
    EXPECT_EQ(tree.Describe(), (Lines{L"Menus", L"  >B", L"    b1", L"  C"}));
    EXPECT_EQ(tree.At({0}), b);
    EXPECT_TRUE(b->expanded);
}

// ---- Panels and fields ----

TEST_F(Editor, PanelsFollowTheSelectedNode) {
    TQxMenu* menu = AddMenu(L"M", {L"sep", L"short", L"sub", L"fold"});
    for (int i = 0; i < 4; ++i) menu->Items(i)->Kind = static_cast<TQxItemKind>(i);
    RefreshEditor();
    EXPECT_EQ(panels, 0u) << "nothing is shown before the first selection";

    struct Case {
        std::vector<int> node;
        TQxEditorPanels expected;
    } cases[] = {
        {{}, static_cast<TQxEditorPanels>(P::PanelMenus)},
        {{0}, static_cast<TQxEditorPanels>(P::PanelMenu)},
        {{0, 0}, P::PanelMenuItem | P::PanelMenuItemCommands},
        {{0, 1}, P::PanelMenuItem | P::PanelMenuItemCommands | P::PanelMenuItemShortcut},
        {{0, 2}, P::PanelMenuItem | P::PanelMenuItemCommands | P::PanelMenuItemSubmenu},
        {{0, 3}, P::PanelMenuItem | P::PanelMenuItemCommands | P::PanelMenuItemFolder},
    };
    for (const Case& c : cases) {
        panels = 0;
        Select(c.node);
        EXPECT_EQ(panels, c.expected) << c.node.size();
    }
}

TEST_F(Editor, FieldsShowTheSelectedMenuAndEntry) {
    WriteBytesOfPicture();
    TQxMenu* plain = AddMenu(L"Plain", {L"Run", L"Sub", L"Dir", L"Loose"});
    TQxMenu* folder = AddMenu(L"C:\\Data");
    folder->FolderPath = L"C:\\Data\\";
    TQxMenuItem* run = plain->Items(0);
    run->Kind = KindShortcut;
    run->Target = L"C:\\Tools\\run.exe";
    run->WorkingDirectory = L"C:\\Work";
    run->Parameters = L"-x \"y\"";
    run->ShowMode = 2;
    run->Image = menus.ImageFromFile(folders.Docklet() + L"Images\\图.bmp");
    ASSERT_NE(run->Image, nullptr);
    plain->Items(1)->Kind = KindSubmenu;
    plain->Items(1)->Submenu = folder;
    plain->Items(2)->Kind = KindFolder;
    plain->Items(2)->FolderPath = L"D:\\";
    plain->Items(3)->Kind = KindSubmenu;  // opens no menu
    RefreshEditor();

    Select({0});
    EXPECT_EQ(menuName.value_or(L"<none>"), L"Plain");
    EXPECT_FALSE(entry);
    Select({1});
    EXPECT_EQ(menuName.value_or(L"<none>"), L"*C:\\Data");

    Select({0, 0});
    ASSERT_TRUE(entry);
    EXPECT_FALSE(menuName);
    EXPECT_EQ(entry->Name, L"Run");
    EXPECT_EQ(entry->ImageFileName, L"图.bmp");
    EXPECT_EQ(entry->Kind, KindShortcut);
    EXPECT_EQ(entry->Target, L"C:\\Tools\\run.exe");
    EXPECT_EQ(entry->WorkingDirectory, L"C:\\Work");
    EXPECT_EQ(entry->Parameters, L"-x \"y\"");
    EXPECT_EQ(entry->ShowMode, 2);
    Select({0, 1});
    EXPECT_EQ(entry->SubmenuIndex, 1);
    EXPECT_EQ(entry->ImageFileName, L"");
    Select({0, 2});
    EXPECT_EQ(entry->FolderPath, L"D:\\");
    Select({0, 3});
    EXPECT_EQ(entry->SubmenuIndex, -1);
}

// ---- Edits ----

// Each edit of a field, on a shortcut entry "E" of menu "M" that a submenu entry of menu "N"
// opens: what the model holds afterwards.
TEST_F(Editor, FieldEditsChangeTheModelAndMarkTheDialogModified) {
    struct Case {
        const char* what;
        std::vector<int> node;
        std::function<void(TQxMenusEditor&)> edit;
        std::function<std::wstring(TQxMenus&)> read;
        std::wstring expected;
    };
    auto e = [](TQxMenus& m) { return m.Menus(0)->Items(0); };
    const Case cases[] = {
        {"menu name", {0}, [](TQxMenusEditor& ed) { ed.MenuNameChange(L"Ελληνικά 日本語"); },
         [](TQxMenus& m) { return m.Menus(0)->Name + L"|" + m.Menus(0)->FolderPath; }, L"Ελληνικά 日本語|"},
        {"folder menu", {0}, [](TQxMenusEditor& ed) { ed.MenuNameChange(L"*C:\\path"); },
         [](TQxMenus& m) { return m.Menus(0)->Name + L"|" + m.Menus(0)->FolderPath; }, L"C:\\path|C:\\path"},
        {"asterisk alone", {0}, [](TQxMenusEditor& ed) { ed.MenuNameChange(L"*"); },
         [](TQxMenus& m) { return m.Menus(0)->Name + L"|" + m.Menus(0)->FolderPath; }, L"|"},
        {"asterisk inside", {0}, [](TQxMenusEditor& ed) { ed.MenuNameChange(L"a*b"); },
         [](TQxMenus& m) { return m.Menus(0)->Name + L"|" + m.Menus(0)->FolderPath; }, L"a*b|"},
        {"entry name", {0, 0}, [](TQxMenusEditor& ed) { ed.MenuItemNameChange(L"日本"); },
         [&](TQxMenus& m) { return e(m)->Name; }, L"日本"},
        {"folder", {0, 0}, [](TQxMenusEditor& ed) { ed.MenuItemFolderChange(L"D:\\x"); },
         [&](TQxMenus& m) { return e(m)->FolderPath; }, L"D:\\x"},
        {"target", {0, 0}, [](TQxMenusEditor& ed) { ed.MenuItemShortcutChange(L"C:\\a.exe"); },
         [&](TQxMenus& m) { return e(m)->Target; }, L"C:\\a.exe"},
        {"directory", {0, 0}, [](TQxMenusEditor& ed) { ed.MenuItemShortcutDirChange(L"C:\\w"); },
         [&](TQxMenus& m) { return e(m)->WorkingDirectory; }, L"C:\\w"},
        {"parameters", {0, 0}, [](TQxMenusEditor& ed) { ed.MenuItemShortcutParamsChange(L"/q"); },
         [&](TQxMenus& m) { return e(m)->Parameters; }, L"/q"},
        {"show mode", {0, 0}, [](TQxMenusEditor& ed) { ed.MenuItemShortcutShowChange(1); },
         [&](TQxMenus& m) { return std::to_wstring(e(m)->ShowMode); }, L"1"},
        {"kind", {0, 0}, [](TQxMenusEditor& ed) { ed.MenuItemKindChange(KindFolder); },
         [&](TQxMenus& m) { return std::to_wstring(e(m)->Kind); }, L"3"},
        {"submenu", {0, 0}, [](TQxMenusEditor& ed) { ed.MenuItemSubmenuChange(1); },
         [&](TQxMenus& m) { return e(m)->SubmenuName + L"|" + std::to_wstring(m.IndexOfMenu(e(m)->Submenu)); }, L"N|1"},
    };
    for (const Case& c : cases) {
        menus.ClearMenus();
        TQxMenu* m = AddMenu(L"M", {L"E"});
        m->Items(0)->Kind = KindShortcut;
        AddMenu(L"N", {L"opens M"});
        RefreshEditor();
        Select(c.node);
        modifiedCount = 0;
        c.edit(editor);
        EXPECT_EQ(c.read(menus), c.expected) << c.what;
        EXPECT_EQ(modifiedCount, 1) << c.what;
        EXPECT_EQ(tree.At({0})->caption, menus.Menus(0)->Name) << c.what << ": the tree shows the edit";

        // While the dialog fills its controls, the same change is no edit.
        menus.ClearMenus();
        AddMenu(L"M", {L"E"})->Items(0)->Kind = KindShortcut;
        AddMenu(L"N", {L"opens M"});
        RefreshEditor();
        const Lines before = Model();
        modifiedCount = 0;
        updating = true;
        c.edit(editor);
        updating = false;
        EXPECT_EQ(Model(), before) << c.what;
        EXPECT_EQ(e(menus)->Kind, KindShortcut) << c.what;
        EXPECT_EQ(e(menus)->Submenu, nullptr) << c.what;
        EXPECT_EQ(modifiedCount, 0) << c.what;
    }
}

TEST_F(Editor, ListLinesTheListsDoNotHaveChooseNothing) {
    AddMenu(L"M", {L"E"})->Items(0)->Kind = KindShortcut;
    RefreshEditor();
    Select({0, 0});
    editor.MenuItemKindChange(-1);
    editor.MenuItemKindChange(4);
    editor.MenuItemShortcutShowChange(-1);
    editor.MenuItemShortcutShowChange(4);
    editor.MenuItemSubmenuChange(-1);
    editor.MenuItemSubmenuChange(1);
    EXPECT_EQ(modifiedCount, 0);
    EXPECT_EQ(menus.Menus(0)->Items(0)->Kind, KindShortcut);
    EXPECT_EQ(menus.Menus(0)->Items(0)->ShowMode, 3);
}

TEST_F(Editor, FolderMenuNameShowsTheAsterisk) {
    AddMenu(L"M");
    RefreshEditor();
    Select({0});
    editor.MenuNameChange(L"*C:\\path");
    EXPECT_EQ(menuName.value_or(L""), L"*C:\\path");
    EXPECT_EQ(tree.At({0})->caption, L"C:\\path");
    editor.MenuNameChange(L"Plain again");
    EXPECT_EQ(menuName.value_or(L""), L"Plain again");
    EXPECT_EQ(menus.Menus(0)->FolderPath, L"");
}

// The panels follow the entry the selected node stands for: a kind changed in place shows
// its panel at once, and after a delete the node that now stands for the next entry shows
// that entry's kind, not the deleted one's.
TEST_F(Editor, PanelsFollowKindChangesAndDeletes) {
    AddMenu(L"M", {L"E", L"F"});
    RefreshEditor();
    Select({0, 0});
    editor.MenuItemKindChange(KindShortcut);
    EXPECT_EQ(panels, P::PanelMenuItem | P::PanelMenuItemCommands | P::PanelMenuItemShortcut);
    EXPECT_EQ(entry->Kind, KindShortcut);

    TQxMenu* menu = AddMenu(L"N", {L"above", L"victim", L"next"});
    menu->Items(1)->Kind = KindFolder;
    menu->Items(2)->Kind = KindSubmenu;
    RefreshEditor();
    Select({1, 1});
    EXPECT_EQ(panels, P::PanelMenuItem | P::PanelMenuItemCommands | P::PanelMenuItemFolder);
    editor.DeleteMenuItemClick();
    EXPECT_EQ(tree.Describe()[6], L"    >next");
    EXPECT_EQ(entry->Name, L"next");
    EXPECT_EQ(panels, P::PanelMenuItem | P::PanelMenuItemCommands | P::PanelMenuItemSubmenu);
}

// A folder menu's entries are a listing of its folder, never saved: the tree shows none of
// them, none can be added, and the status says why.
TEST_F(Editor, FolderMenuShowsNoEntriesAndTakesNone) {
    TQxMenu* folder = AddMenu(L"C:\\dir\\", {L"listed.txt"});
    folder->FolderPath = L"C:\\dir\\";
    AddMenu(L"Plain");
    RefreshEditor();
    EXPECT_EQ(tree.Describe(), (Lines{L"Menus", L"  C:\\dir\\", L"  Plain"}));
    Select({0});
    EXPECT_FALSE(canAddMenuItem);
    EXPECT_EQ(status, L"文件夹菜单列出“C:\\dir\\”的内容，不能添加菜单项。它原有的 1 个菜单项不会保存。");
    editor.AddMenuItemClick();
    EXPECT_EQ(folder->ItemCount(), 1);
    EXPECT_EQ(modifiedCount, 0);
    Select({1});
    EXPECT_TRUE(canAddMenuItem);
    EXPECT_EQ(status, L"");

    // An ordinary menu turned into a folder menu keeps its entries only until the save.
    AddMenu(L"Had entries", {L"a", L"b"});
    RefreshEditor();
    Select({2});
    editor.MenuNameChange(L"*D:\\");
    EXPECT_EQ(status, L"文件夹菜单列出“D:\\”的内容，不能添加菜单项。它原有的 2 个菜单项不会保存。");
    EXPECT_EQ(tree.Describe().back(), L"  >D:\\");
    editor.MenuNameChange(L"Had entries");
    EXPECT_EQ(tree.Describe().back(), L"    b");
}

// ---- Buttons ----

TEST_F(Editor, AddMenuAppendsNewMenuAndSelectsIt) {
    AddMenu(L"A");
    RefreshEditor();
    Select({});
    editor.AddMenuClick();
    EXPECT_EQ(Model(), (Lines{L"[A]", L"[New Menu]"}));
    EXPECT_EQ(tree.Describe(), (Lines{L"Menus", L"  A", L"  >New Menu"}));
    EXPECT_EQ(panels, static_cast<TQxEditorPanels>(P::PanelMenu));
    EXPECT_EQ(menuName.value_or(L""), L"New Menu");
    EXPECT_EQ(focus, TQxEditorFocus::MenuName);
    EXPECT_EQ(modifiedCount, 1);
}

TEST_F(Editor, AddMenuItemAppendsSeparatorAndSelectsIt) {
    AddMenu(L"A", {L"x"});
    RefreshEditor();
    Select({0});
    editor.AddMenuItemClick();
    EXPECT_EQ(tree.Describe(), (Lines{L"Menus", L"  A", L"    x", L"    >New Menu Item"}));
    TQxMenuItem* added = menus.Menus(0)->Items(1);
    EXPECT_EQ(added->Kind, KindSeparator);
    EXPECT_EQ(added->ShowMode, 3);
    EXPECT_EQ(panels, P::PanelMenuItem | P::PanelMenuItemCommands);
    EXPECT_EQ(entry->Name, L"New Menu Item");
    EXPECT_EQ(focus, TQxEditorFocus::MenuItemName);
    EXPECT_EQ(modifiedCount, 1);
}

// Deleting a menu keeps the entries that opened it, opening nothing; the selection goes to
// "Menus", so a second click cannot delete another menu.
TEST_F(Editor, DeleteMenuKeepsTheEntriesThatOpenedItAndSelectsMenus) {
    AddMenu(L"A", {L"a"});
    TQxMenu* b = AddMenu(L"B", {L"opens C", L"opens A"});
    TQxMenu* c = AddMenu(L"C");
    b->Items(0)->Kind = KindSubmenu;
    b->Items(0)->Submenu = c;
    b->Items(1)->Kind = KindSubmenu;
    b->Items(1)->Submenu = menus.Menus(0);
    RefreshEditor();
    Select({2});
    editor.DeleteMenuClick();
    EXPECT_EQ(Model(), (Lines{L"[A]", L"  a", L"[B]", L"  opens C", L"  opens A"}));
    EXPECT_EQ(b->Items(0)->Submenu, nullptr);
    EXPECT_EQ(b->Items(1)->Submenu, menus.Menus(0));
    EXPECT_EQ(tree.Describe(), (Lines{L">Menus", L"  A", L"    a", L"  B", L"    opens C", L"    opens A"}));
    EXPECT_EQ(panels, static_cast<TQxEditorPanels>(P::PanelMenus));
    EXPECT_EQ(focus, TQxEditorFocus::Tree);
    EXPECT_EQ(modifiedCount, 1);
}

// The question names all that deleting would take or change, the icons by their labels
// without the dock's blanks, and speaks of one or several as they are; a menu that loses
// nothing goes without one, and "no" leaves everything as it was.
TEST_F(Editor, DeleteMenuAsksWhatItWouldTake) {
    struct Case {
        const char* name;
        int menu;
        std::wstring question;
    };
    const Case cases[] = {
        {"empty and unopened", 3, L""},
        {"entries, icons and an opener", 1,
         L"删除菜单“B”吗？\n\n它的 2 个菜单项将一并删除。\n打开它的图标：“Dock”、“未命名图标”。这些图标将改为打开第一个菜单。\n"
         L"打开它的子菜单项：“A”中的“to B”。这个菜单项将保留，但不再打开任何菜单。\n"},
        {"one icon and two openers", 2,
         L"删除菜单“C”吗？\n\n打开它的图标：“Other”。这个图标将改为打开第一个菜单。\n"
         L"打开它的子菜单项：“A”中的“to C”、“A”中的“also C”。这些菜单项将保留，但不再打开任何菜单。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menus.ClearMenus();
        TQxMenu* a = AddMenu(L"A", {L"to B", L"to C", L"also C"});
        TQxMenu* b = AddMenu(L"B", {L"x", L"y"});
        TQxMenu* cMenu = AddMenu(L"C");
        AddMenu(L"D");
        for (int i = 0; i < 3; ++i) {
            a->Items(i)->Kind = KindSubmenu;
            a->Items(i)->Submenu = i == 0 ? b : cMenu;
        }
        icons.icons = {{L"Dock  ", 1}, {L" \u3000", 1}, {L"  Other ", 2}};
        RefreshEditor();
        Select({c.menu});
        questions.clear();
        answer = false;
        editor.DeleteMenuClick();
        EXPECT_EQ(questions, c.question.empty() ? Lines{} : Lines{c.question});
        EXPECT_EQ(menus.MenuCount(), c.question.empty() ? 3 : 4);
        if (c.question.empty()) continue;
        EXPECT_EQ(icons.icons[2].menuIndex, 2);
        answer = true;
        editor.DeleteMenuClick();
        EXPECT_EQ(menus.MenuCount(), 3);
    }
}

// The icons keep opening the menus they opened: those after the deleted one move up with it,
// those that opened it open the first menu and the status line says which.
TEST_F(Editor, DeleteMenuMovesTheIconsMenuIndices) {
    AddMenu(L"A");
    AddMenu(L"B");
    AddMenu(L"C");
    icons.icons = {{L"first", 0}, {L"second", 1}, {L"third", 2}, {L"beyond", 7}};
    RefreshEditor();
    Select({1});
    editor.DeleteMenuClick();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(icons.icons[0].menuIndex, 0);
    EXPECT_EQ(icons.icons[1].menuIndex, 0);
    EXPECT_EQ(icons.icons[2].menuIndex, 1);
    EXPECT_EQ(icons.icons[3].menuIndex, 6);
    EXPECT_EQ(status, L"已删除菜单“B”。图标“second”现在打开第一个菜单。");
    Select({0});
    EXPECT_EQ(status, L"") << "the status is about the node it was said for";
}

TEST_F(Editor, DeleteMenuItemRemovesTheSelectedEntry) {
    AddMenu(L"A", {L"x", L"y", L"z"});
    RefreshEditor();
    Select({0, 0});
    editor.DeleteMenuItemClick();
    EXPECT_EQ(Model(), (Lines{L"[A]", L"  y", L"  z"}));
    EXPECT_EQ(modifiedCount, 1);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Name, L"y");
    EXPECT_EQ(tree.Describe(), (Lines{L"Menus", L"  A", L"    >y", L"    z"}));
}

// Moving follows the entry with the selection; at either end nothing changes at all.
TEST_F(Editor, MoveUpAndDownFollowTheEntryAndDoNothingAtTheEnds) {
    struct Case {
        int selected;
        bool up;
        Lines order;
        int modified;
    } cases[] = {
        {1, true, {L">b", L"a", L"c"}, 1},
        {1, false, {L"a", L"c", L">b"}, 1},
        {0, true, {L">a", L"b", L"c"}, 0},
        {2, false, {L"a", L"b", L">c"}, 0},
    };
    for (const Case& c : cases) {
        menus.ClearMenus();
        AddMenu(L"M", {L"a", L"b", L"c"});
        RefreshEditor();
        Select({0, c.selected});
        modifiedCount = 0;
        panels = 0;
        if (c.up)
            editor.MoveMenuItemUpClick();
        else
            editor.MoveMenuItemDownClick();
        Lines shown = tree.Describe();
        EXPECT_EQ(Lines(shown.begin() + 2, shown.end()), (Lines{L"    " + c.order[0], L"    " + c.order[1], L"    " + c.order[2]}))
            << c.selected << c.up;
        EXPECT_EQ(modifiedCount, c.modified) << c.selected << c.up;
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Name, (Lines{L"a", L"b", L"c"}[static_cast<size_t>(c.selected)])) << "the moved entry stays selected";
    }
}

// The host's image browser names a picture below its root folder; a picture elsewhere it
// names by its full path, which is taken as it is.
TEST_F(Editor, EntryImageFromTheHostsImageBrowser) {
    WriteBytesOfPicture();
    AddMenu(L"M", {L"E"});
    RefreshEditor();
    Select({0, 0});
    const std::wstring root = folders.Root();
    struct Case {
        std::wstring chosen;
        std::wstring expectedPath;  // empty: no image
    } cases[] = {
        {L"\\Docklets\\QxMenu\\Images\\图.bmp", folders.Docklet() + L"Images\\图.bmp"},
        {folders.Docklet() + L"Images\\图.bmp", folders.Docklet() + L"Images\\图.bmp"},
        {L"\\missing.png", L""},
    };
    for (const Case& c : cases) {
        modifiedCount = 0;
        editor.LoadMenuItemImage(root, c.chosen);
        TQxMenuImage* image = menus.Menus(0)->Items(0)->Image;
        EXPECT_EQ(image ? image->FilePath : L"", c.expectedPath);
        EXPECT_EQ(entry->ImageFileName, QxFileNamePart(c.expectedPath));
        EXPECT_EQ(modifiedCount, 1);
    }
}

// One backslash between the root and the path below it, however the host spells either; a
// full path stays as it is.
TEST(HostImagePath, JoinsTheRootAndThePathWithOneBackslash) {
    struct Case {
        std::wstring root;
        std::wstring chosen;
        std::wstring expected;
    } cases[] = {
        {L"C:\\Dock", L"a.png", L"C:\\Dock\\a.png"},
        {L"C:\\Dock\\", L"a.png", L"C:\\Dock\\a.png"},
        {L"C:\\Dock", L"\\a.png", L"C:\\Dock\\a.png"},
        {L"C:\\Dock\\", L"\\Images\\a.png", L"C:\\Dock\\Images\\a.png"},
        {L"C:\\", L"a.png", L"C:\\a.png"},
        {L"C:\\Dock", L"D:\\Pictures\\a.png", L"D:\\Pictures\\a.png"},
        {L"C:\\Dock", L"\\\\server\\share\\a.png", L"\\\\server\\share\\a.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QxHostImagePath(c.root, c.chosen), c.expected) << qxtest::Utf8(c.root) << " + " << qxtest::Utf8(c.chosen);
}

}  // namespace

// The menus editor of the icon-and-menus dialog through QxMenu.dll: the tree, the detail
// panels and every edit, driven as a user does, and what the menus file holds after the
// dialog closes.
#include "QxPictures.h"
#include "QxSetupHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace qxsetup;
using namespace qxtest;
using qxdock::Dock;
using Texts = std::vector<std::wstring>;

class MenusEditor : public SetupDialog {};

RECT BoundsIn(HWND window, HWND container) {
    RECT bounds = WindowRect(window);
    MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// ---- Adding, the panels, and the kind's panel after reselection ----

TEST_F(MenusEditor, AddedMenuAndEntryAreSelectedWithTheirPanels) {
    void* instance = IconOver({L"[Tools]", L"Editor = \"IS\",,\"C:\\editor.exe\",\"\",3,\"\""});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        EXPECT_TRUE(TreeExpanded(editor.Tree(), editor.Node({})));
        EXPECT_EQ(TextOf(Control(dialog, IdEditorSelectionDetails)), L"") << "the box's caption is its frame's";
        std::vector<HWND> frames = ControlsOfClass(Control(dialog, IdEditorSelectionDetails), L"Button");
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](HWND frame) { return TextOf(frame) == L"编辑选项内容"; }), 1);

        editor.Select({});
        EXPECT_EQ(editor.TreeLines(), (Texts{L">Menus", L"  Tools", L"    Editor"}));
        EXPECT_EQ(editor.ShownPanels(), std::vector<int>{IdPanelMenus});
        EXPECT_FALSE(editor.Modified());
        Click(editor(IdAddMenu));
        EXPECT_EQ(editor.TreeLines(), (Texts{L"Menus", L"  Tools", L"    Editor", L"  >New Menu"}));
        EXPECT_EQ(editor.ShownPanels(), std::vector<int>{IdPanelMenu});
        EXPECT_EQ(TextOf(editor(IdMenuName)), L"New Menu");
        EXPECT_TRUE(editor.Modified());

        Click(editor(IdAddMenuItem));
        EXPECT_EQ(editor.TreeLines(), (Texts{L"Menus", L"  Tools", L"    Editor", L"  New Menu", L"    >New Menu Item"}));
        EXPECT_EQ(editor.ShownPanels(), (std::vector<int>{IdPanelMenuItem, IdPanelMenuItemCommands}));
        EXPECT_EQ(TextOf(editor(IdMenuItemName)), L"New Menu Item");
        EXPECT_EQ(SelectedLine(editor(IdMenuItemKind)), 0);
        EXPECT_EQ(Lines(editor(IdMenuItemKind)), (Texts{L"分隔符", L"快捷方式", L"子菜单", L"目录"}));
        Click(editor(IdClose));
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[Tools]", L"Editor = \"IS\",,\"C:\\editor.exe\",\"\",3,\"\"", L"", L"[New Menu]",
                                   L"New Menu Item = \"S\","}));
}

TEST_F(MenusEditor, PanelsCarryTheirCaptionsAndTheTreeKeepsItsSelectionShown) {
    void* instance = IconOver({L"[M]"});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        EXPECT_TRUE(GetWindowLongW(editor.Tree(), GWL_STYLE) & TVS_SHOWSELALWAYS);
        struct Caption {
            int id;
            std::wstring text;
        };
        for (const Caption& c : std::vector<Caption>{{IdAddMenu, L"添加菜单"},
                                                     {IdLabelMenuName, L"菜单名称:"},
                                                     {IdAddMenuItem, L"添加菜单项"},
                                                     {IdDeleteMenu, L"删除菜单"},
                                                     {IdLabelMenuItemName, L"菜单项名称:"},
                                                     {IdLabelMenuItemImage, L"图像:"},
                                                     {IdLoadMenuItemImage, L"..."},
                                                     {IdLabelMenuItemKind, L"类型:"},
                                                     {IdLabelMenuItemFolder, L"文件夹:"},
                                                     {IdLabelMenuItemSubmenu, L"子菜单:"},
                                                     {IdLabelMenuItemShortcut, L"快捷方式:"},
                                                     {IdMenuItemShortcutSelect, L"..."},
                                                     {IdLabelMenuItemShortcutDir, L"目录:"},
                                                     {IdLabelMenuItemShortcutParams, L"参数:"},
                                                     {IdLabelMenuItemShortcutShow, L"显示:"},
                                                     {IdDeleteMenuItem, L"删除菜单项"},
                                                     {IdMoveMenuItemUp, L"上移"},
                                                     {IdMoveMenuItemDown, L"下移"}})
            EXPECT_EQ(TextOf(editor(c.id)), c.text) << c.id;
        EXPECT_TRUE(GetWindowLongW(editor(IdMenuItemImage), GWL_STYLE) & ES_READONLY);
    });
}

// A changed kind shows its panel once the entry is selected again; the item's panel and the
// kind's stack from the box's top and the commands take the rest.
TEST_F(MenusEditor, KindSwitchShowsItsPanelAfterReselection) {
    void* instance = IconOver({L"[M]", L"a = \"S\"", L"b = \"S\""});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        PickLine(editor(IdMenuItemKind), 1);
        EXPECT_EQ(editor.ShownPanels(), (std::vector<int>{IdPanelMenuItem, IdPanelMenuItemCommands}));
        EXPECT_TRUE(editor.Modified());
        editor.Select({0, 1});
        editor.Select({0, 0});
        EXPECT_EQ(editor.ShownPanels(), (std::vector<int>{IdPanelMenuItem, IdPanelMenuItemShortcut, IdPanelMenuItemCommands}));
        EXPECT_EQ(Lines(editor(IdMenuItemShortcutShow)), (Texts{L"正常", L"最小化", L"最大化", L"默认"}));
        EXPECT_EQ(SelectedLine(editor(IdMenuItemShortcutShow)), 3);

        HWND box = editor(IdEditorSelectionDetails);
        RECT item = BoundsIn(editor(IdPanelMenuItem), box);
        RECT shortcut = BoundsIn(editor(IdPanelMenuItemShortcut), box);
        RECT commands = BoundsIn(editor(IdPanelMenuItemCommands), box);
        RECT client{};
        GetClientRect(box, &client);
        EXPECT_GT(item.top, 0);
        EXPECT_LT(item.top, 30) << "the first panel sits at the box's top, below its caption";
        EXPECT_EQ(shortcut.top, item.bottom);
        EXPECT_EQ(commands.top, shortcut.bottom);
        EXPECT_GT(commands.bottom, client.bottom - 20) << "the commands fill what remains";

        PickLine(editor(IdMenuItemKind), 2);
        editor.Select({0});
        editor.Select({0, 0});
        EXPECT_EQ(editor.ShownPanels(), (std::vector<int>{IdPanelMenuItem, IdPanelMenuItemSubmenu, IdPanelMenuItemCommands}));
        EXPECT_EQ(BoundsIn(editor(IdPanelMenuItemSubmenu), box).top, item.bottom);
        // The panels are seen, not hidden behind the box's frame: the name field shows its
        // white inside.
        EXPECT_EQ(ScreenColourAtCentre(editor(IdMenuItemName)), GetSysColor(COLOR_WINDOW));
    });
}

// ---- Deleting and moving ----

TEST_F(MenusEditor, DeleteEntryAndMenu) {
    void* instance = IconOver({L"[A]", L"x = \"IM\",\"\",\"B\"", L"y = \"S\"", L"[B]", L"z = \"S\""});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 1});
        Click(editor(IdDeleteMenuItem));
        EXPECT_EQ(editor.TreeLines(), (Texts{L"Menus", L"  A", L"    >x", L"  B", L"    z"}));
        editor.Select({1});
        Click(editor(IdDeleteMenu));
        EXPECT_EQ(editor.TreeLines()[0], L"Menus");
        EXPECT_EQ(editor.TreeLines().size(), 3u);
        EXPECT_TRUE(editor.Modified());
    });
    // The entry that opened B keeps the name it was saved with and opens nothing.
    EXPECT_EQ(MenusLines(), (Texts{L"[A]", L"x = \"IM\",,\"B\""}));
}

// Moving follows the entry with the selection; the first entry up and the last down change
// nothing at all: no mark, no file written.
TEST_F(MenusEditor, MoveUpAndDown) {
    const Texts file{L"[M]", L"a = \"S\",", L"b = \"S\",", L"c = \"S\","};
    struct Case {
        int selected;
        int button;
        Texts tree;
        Texts saved;
    };
    const Case cases[] = {
        {1, IdMoveMenuItemUp, {L"    >b", L"    a", L"    c"}, {L"[M]", L"b = \"S\",", L"a = \"S\",", L"c = \"S\","}},
        {1, IdMoveMenuItemDown, {L"    a", L"    c", L"    >b"}, {L"[M]", L"a = \"S\",", L"c = \"S\",", L"b = \"S\","}},
        {0, IdMoveMenuItemUp, {L"    >a", L"    b", L"    c"}, file},
        {2, IdMoveMenuItemDown, {L"    a", L"    b", L"    >c"}, file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected * 10 + c.button);
        void* instance = IconOver(file);
        const std::string before = ReadBytes(MenusFile());
        bool changes = c.saved != file;
        RightClick(instance, [&](HWND dialog) {
            Editor editor(dialog);
            editor.Select({0, c.selected});
            Click(editor(c.button));
            Texts lines = editor.TreeLines();
            EXPECT_EQ(Texts(lines.begin() + 2, lines.end()), c.tree);
            EXPECT_EQ(editor.Modified(), changes);
        });
        EXPECT_EQ(MenusLines(), c.saved);
        if (!changes) {
            EXPECT_EQ(ReadBytes(MenusFile()), before);
        }
        docklet.OnDestroy(instance, icon);
    }
}

// ---- Names, folder menus and submenus across close, save and reload ----

// Typed from its first character on: the lone asterisk is an empty name as yet and stays.
TEST_F(MenusEditor, AsteriskMakesAFolderMenu) {
    void* instance = IconOver({L"[M]", L"a = \"S\""});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0});
        SetEditText(editor(IdMenuName), L"");
        TypeText(editor(IdMenuName), L"*C:\\path");
        EXPECT_EQ(TextOf(editor(IdMenuName)), L"*C:\\path");
        EXPECT_EQ(TreeText(editor.Tree(), editor.Node({0})), L"C:\\path");
        EXPECT_TRUE(editor.Modified());
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[*C:\\path]"}));
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0});
        EXPECT_EQ(TextOf(editor(IdMenuName)), L"*C:\\path");
    });
}

// A name outside any code page, typed letter by letter, reaches the model exactly, and the
// entries that open the renamed menu follow it; a submenu chosen in the list stays chosen.
TEST_F(MenusEditor, TypedNamesRoundTripAndRenamingKeepsTheEntriesThatOpenTheMenu) {
    const std::wstring name = L"Ελληνικά 日本語";
    void* instance = IconOver({L"[A]", L"x = \"IM\",\"\",\"B\"", L"y = \"S\"", L"[B]", L"z = \"S\"", L"[C]"});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 1});
        PickLine(editor(IdMenuItemKind), 2);
        editor.Select({0, 0});
        editor.Select({0, 1});
        EXPECT_EQ(Lines(editor(IdMenuItemSubmenu)), (Texts{L"A", L"B", L"C"}));
        PickLine(editor(IdMenuItemSubmenu), 2);

        editor.Select({1});
        SetEditText(editor(IdMenuName), L"");
        TypeText(editor(IdMenuName), name);
        EXPECT_EQ(TextOf(editor(IdMenuName)), name);
        EXPECT_EQ(TreeText(editor.Tree(), editor.Node({1})), name);
        editor.Select({0, 0});
        EXPECT_EQ(Lines(editor(IdMenuItemSubmenu)), (Texts{L"A", name, L"C"}));
        EXPECT_EQ(SelectedLine(editor(IdMenuItemSubmenu)), 1);
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[A]", L"x = \"IM\",,\"" + name + L"\"", L"y = \"IM\",,\"C\"", L"", L"[" + name + L"]",
                                   L"z = \"S\",", L"", L"[C]"}));
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        EXPECT_EQ(TreeText(editor.Tree(), editor.Node({1})), name);
        struct Case {
            int entry;
            int line;
        };
        for (const Case& c : std::vector<Case>{{0, 1}, {1, 2}}) {
            editor.Select({0, c.entry});
            EXPECT_EQ(SelectedLine(editor(IdMenuItemSubmenu)), c.line) << c.entry;
        }
        EXPECT_FALSE(editor.Modified());
    });
}

// ---- The file dialog and the dock's image browser ----

TEST_F(MenusEditor, ShortcutTargetFromTheOpenDialogAndImageFromTheDocksBrowser) {
    void* instance = IconOver({L"[M]", L"run = \"IS\",\"\",\"C:\\old.exe\",\"\",3,\"\""});
    WriteBytes(folders.Docklet() + L"pic.bmp", BitmapFileBytes(4, 4, 0x336699));
    OpenFileAnswer answer(docklet.Module());
    ASSERT_TRUE(answer.Patched());
    answer.Answer = L"C:\\windows\\notepad.exe";
    Dock.browseResult = TRUE;
    Dock.browseAnswer = "\\Docklets\\QxMenu\\pic.bmp";
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        EXPECT_EQ(TextOf(editor(IdMenuItemShortcut)), L"C:\\old.exe");
        Click(editor(IdMenuItemShortcutSelect));
        EXPECT_EQ(TextOf(editor(IdMenuItemShortcut)), L"C:\\windows\\notepad.exe");
        ASSERT_EQ(answer.Requests.size(), 1u);
        EXPECT_EQ(answer.Requests[0].owner, dialog);
        EXPECT_EQ(answer.Requests[0].fileName, L"C:\\old.exe");
        EXPECT_EQ(answer.Requests[0].filter, L"");
        const DWORD wanted = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        EXPECT_EQ(answer.Requests[0].flags & wanted, wanted);

        Click(editor(IdLoadMenuItemImage));
        EXPECT_EQ(Dock.browseReceived, "");
        EXPECT_EQ(TextOf(editor(IdMenuItemImage)), L"pic.bmp");
        EXPECT_TRUE(editor.Modified());
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[M]", L"run = \"IS\",\"" + folders.Docklet() + L"pic.bmp\",\"C:\\windows\\notepad.exe\",\"\",3,\"\""}));
}

// The shell looks for a shortcut's bare program name ("notepad.exe") in the dock's current
// folder first: browsing to another folder in the picker must leave it where it was.
TEST_F(MenusEditor, ShortcutPickerLeavesTheDocksCurrentFolder) {
    void* instance = IconOver({L"[M]", L"run = \"IS\",\"\",\"notepad.exe\",\"\",3,\"\""});
    TempFolder downloads;
    WriteBytes(downloads / L"notepad.exe", "MZ");
    CurrentFolderScope dockFolder(folders.Root());
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        dialogs.Then([&](HWND picker) {
            TypeFileNameAndOpen(picker, downloads.Path());
            ASSERT_TRUE(Shown(picker)) << "a folder is browsed to, not chosen";
            TypeFileNameAndOpen(picker, L"notepad.exe");
        });
        Click(editor(IdMenuItemShortcutSelect));
        EXPECT_EQ(dialogs.Waiting(), 0u) << "the picker did not open";
        EXPECT_EQ(TextOf(editor(IdMenuItemShortcut)), downloads / L"notepad.exe");
        EXPECT_EQ(CurrentFolder(), folders.Root());
    });
    EXPECT_EQ(CurrentFolder(), folders.Root());
}

// A web address or a command line is typed; the picker, which cannot open at such a target,
// opens at no file instead, and a file chosen there replaces the target.
TEST_F(MenusEditor, ShortcutTargetIsTypedAndThePickerOpensWhateverItHolds) {
    void* instance = IconOver({L"[M]", L"run = \"IS\",\"\",\"C:\\old.exe\",\"\",3,\"\""});
    OpenFileAnswer answer(docklet.Module());
    ASSERT_TRUE(answer.Patched());
    const std::wstring url = L"https://example.com/";
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        HWND target = editor(IdMenuItemShortcut);
        SetEditText(target, L"");
        TypeText(target, url);
        EXPECT_EQ(TextOf(target), url);
        EXPECT_TRUE(editor.Modified());
        editor.Select({0});
        editor.Select({0, 0});
        EXPECT_EQ(TextOf(target), url) << "the entry's target is what was typed";

        struct Case {
            std::wstring target;
            std::wstring chosen;  // empty: cancelled
            std::wstring after;
        };
        const Case cases[] = {
            {url, L"", url},
            {url, L"C:\\windows\\notepad.exe", L"C:\\windows\\notepad.exe"},
            {L"\"C:\\x y\\a.exe\" -q", L"C:\\windows\\regedit.exe", L"C:\\windows\\regedit.exe"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(Utf8(c.target + L" -> " + c.chosen));
            SetEditText(target, c.target);
            answer.Requests.clear();
            answer.Answer = c.chosen;
            Click(editor(IdMenuItemShortcutSelect));
            ASSERT_EQ(answer.Requests.size(), 2u) << "refused at the target, then opened at no file";
            EXPECT_EQ(answer.Requests[0].fileName, c.target);
            EXPECT_EQ(answer.Requests[1].fileName, L"");
            EXPECT_EQ(TextOf(target), c.after);
        }
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[M]", L"run = \"IS\",,\"C:\\windows\\regedit.exe\",\"\",3,\"\""}));
}

}  // namespace

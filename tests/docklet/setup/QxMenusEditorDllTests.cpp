// The menus editor of the icon-and-menus dialog through QxMenu.dll: the tree, the detail
// panels and every edit, driven as a user does, and what the menus file holds after the
// dialog closes.
#include "QxSystemObjects.h"
#include "QxPictures.h"
#include "QxSetupHarness.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>

namespace {

using namespace qxsetup;
using namespace qxtest;
using qxdock::CaughtMessageBox;
using qxdock::Dock;
using qxdock::IconWindow;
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
                                                     {IdLabelMenuName, L"菜单名称(&N):"},
                                                     {IdAddMenuItem, L"添加菜单项"},
                                                     {IdDeleteMenu, L"删除菜单"},
                                                     {IdLabelMenuItemName, L"菜单项名称(&N):"},
                                                     {IdLabelMenuItemImage, L"图像(&I):"},
                                                     {IdLoadMenuItemImage, L"..."},
                                                     {IdLabelMenuItemKind, L"类型(&K):"},
                                                     {IdLabelMenuItemFolder, L"文件夹(&F):"},
                                                     {IdLabelMenuItemSubmenu, L"子菜单(&U):"},
                                                     {IdLabelMenuItemShortcut, L"快捷方式(&C):"},
                                                     {IdMenuItemShortcutSelect, L"..."},
                                                     {IdLabelMenuItemShortcutDir, L"目录(&D):"},
                                                     {IdLabelMenuItemShortcutParams, L"参数(&P):"},
                                                     {IdLabelMenuItemShortcutShow, L"显示(&S):"},
                                                     {IdDeleteMenuItem, L"删除菜单项"},
                                                     {IdMoveMenuItemUp, L"上移"},
                                                     {IdMoveMenuItemDown, L"下移"}})
            EXPECT_EQ(TextOf(editor(c.id)), c.text) << c.id;
        EXPECT_TRUE(GetWindowLongW(editor(IdMenuItemImage), GWL_STYLE) & ES_READONLY);
    });
}

// Each label's access key takes the keyboard to its field, and Tab walks the editor's
// controls in the order they stand: the tree, then the fields top to bottom, then the
// buttons below them.
TEST_F(MenusEditor, LabelsTakeTheKeyboardToTheirFieldsAndTabFollowsTheLayout) {
    void* instance = IconOver({L"[M]", L"run = \"IS\",,\"C:\\a.exe\",\"\",3,\"\""});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        // What the dialog's own loop does with Alt and a letter.
        auto accessKey = [&](wchar_t key) {
            MSG message{GetFocus(), WM_SYSCHAR, key, 0x20000001, 0, {}};
            IsDialogMessageW(dialog, &message);
            return GetFocus();
        };
        struct Case {
            wchar_t key;
            int field;
        };
        for (const Case& c : std::vector<Case>{{L'n', IdMenuItemName},
                                               {L'i', IdMenuItemImage},
                                               {L'k', IdMenuItemKind},
                                               {L'c', IdMenuItemShortcut},
                                               {L'd', IdMenuItemShortcutDir},
                                               {L'p', IdMenuItemShortcutParams},
                                               {L's', IdMenuItemShortcutShow},
                                               {L't', IdMenuEditor}})
            EXPECT_EQ(accessKey(c.key), editor(c.field)) << static_cast<char>(c.key);

        std::vector<int> order;
        HWND area = Control(dialog, IdMenusEditorArea);
        HWND control = editor.Tree();
        for (int steps = 0; steps < 60; ++steps) {
            if (IsChild(area, control)) order.push_back(GetDlgCtrlID(control));
            control = GetNextDlgTabItem(dialog, control, FALSE);
            if (control == editor.Tree()) break;
        }
        EXPECT_EQ(order, (std::vector<int>{IdMenuEditor, IdMenuItemName, IdMenuItemImage, IdLoadMenuItemImage, IdMenuItemKind,
                                           IdMenuItemShortcut, IdMenuItemShortcutSelect, IdMenuItemShortcutDir,
                                           IdMenuItemShortcutParams, IdMenuItemShortcutShow, IdDeleteMenuItem,
                                           IdMoveMenuItemUp, IdMoveMenuItemDown}));
    });
}

// The panels and fields on show are always the selected entry's: a changed kind shows its
// own at once, and after a delete the entry that takes the deleted one's place shows its
// kind's, whatever the deleted one's kind was. The item's panel and the kind's stack from
// the box's top and the commands take the rest.
TEST_F(MenusEditor, PanelsFollowTheKindAndTheEntryShown) {
    const std::vector<int> kindPanels[] = {
        {IdPanelMenuItem, IdPanelMenuItemCommands},
        {IdPanelMenuItem, IdPanelMenuItemShortcut, IdPanelMenuItemCommands},
        {IdPanelMenuItem, IdPanelMenuItemSubmenu, IdPanelMenuItemCommands},
        {IdPanelMenuItem, IdPanelMenuItemFolder, IdPanelMenuItemCommands},
    };
    // One menu per kind: an entry above, one of another kind to delete, one of the kind.
    const std::wstring values[] = {L"\"S\"", L"\"IS\",,\"C:\\t.exe\",\"\",3,\"\"", L"\"IM\",,\"K0\"", L"\"F\",,\"C:\\f\""};
    Texts file{L"[M]", L"e = \"S\""};
    for (int k = 0; k < 4; ++k) {
        file.insert(file.end(), {L"[K" + std::to_wstring(k) + L"]", L"above = \"S\"", L"deleted = " + values[(k + 1) % 4],
                                 L"t = " + values[k]});
    }
    void* instance = IconOver(file);
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        for (int k : {1, 2, 3, 0, 3}) {
            SCOPED_TRACE(k);
            PickLine(editor(IdMenuItemKind), k);
            EXPECT_EQ(editor.ShownPanels(), kindPanels[k]);
        }
        EXPECT_TRUE(editor.Modified());

        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            editor.Select({k + 1, 1});
            EXPECT_EQ(editor.ShownPanels(), kindPanels[(k + 1) % 4]);
            Click(editor(IdDeleteMenuItem));
            EXPECT_EQ(SelectedTreeItem(editor.Tree()), editor.Node({k + 1, 1}));
            EXPECT_EQ(TextOf(editor(IdMenuItemName)), L"t");
            EXPECT_EQ(SelectedLine(editor(IdMenuItemKind)), k);
            EXPECT_EQ(editor.ShownPanels(), kindPanels[k]);
        }
        EXPECT_EQ(TextOf(editor(IdMenuItemFolder)), L"C:\\f");
        editor.Select({2, 1});
        EXPECT_EQ(TextOf(editor(IdMenuItemShortcut)), L"C:\\t.exe");
        EXPECT_EQ(SelectedLine(editor(IdMenuItemShortcutShow)), 3);
        EXPECT_EQ(Lines(editor(IdMenuItemShortcutShow)), (Texts{L"正常", L"最小化", L"最大化", L"默认"}));
        editor.Select({3, 1});
        EXPECT_EQ(SelectedLine(editor(IdMenuItemSubmenu)), 1);

        HWND box = editor(IdEditorSelectionDetails);
        editor.Select({2, 1});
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
        editor.Select({3, 1});
        EXPECT_EQ(BoundsIn(editor(IdPanelMenuItemSubmenu), box).top, item.bottom);
        // The panels are seen, not hidden behind the box's frame: the name field shows its
        // white inside.
        EXPECT_EQ(ScreenColourAtCentre(editor(IdMenuItemName)), GetSysColor(COLOR_WINDOW));
    });
}

// ---- Deleting and moving ----

// A menu that loses nothing goes at once; one that holds entries, that icons open or that
// an entry opens goes only on a yes to a question naming them all. The icons keep opening
// the menus they opened: those after it move up with them, those that opened it open the
// first menu, and the status line says so. The selection goes to "Menus", out of reach of a
// second click.
TEST_F(MenusEditor, DeletingAMenuAsksAndTheIconsFollow) {
    void* instance = IconOver({L"[A]", L"x = \"IM\",\"\",\"B\"", L"y = \"S\"", L"[B]", L"z = \"S\"", L"[C]", L"c = \"S\"", L"[D]"});
    IconWindow second, third;
    Dock.labels[icon] = "Tools";
    Dock.labels[second] = "Games  ";  // the dock keeps a label's blanks; the question drops them
    Dock.labels[third] = "Office";
    const std::string ini = HostIni("icon.ini");
    WritePrivateProfileStringA("Second", "QxMenuIndex", "1", ini.c_str());
    WritePrivateProfileStringA("Third", "QxMenuIndex", "2", ini.c_str());
    void* games = docklet.RestoredIcon(second, ini, "Second");
    void* office = docklet.RestoredIcon(third, ini, "Third");
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 1});
        Click(editor(IdDeleteMenuItem));
        EXPECT_EQ(editor.TreeLines(), (Texts{L"Menus", L"  A", L"    >x", L"  B", L"    z", L"  C", L"    c", L"  D"}));

        editor.Select({3});
        Click(editor(IdDeleteMenu));
        EXPECT_TRUE(boxes.Caught().empty()) << "D loses nothing";
        EXPECT_EQ(editor.TreeLines(), (Texts{L">Menus", L"  A", L"    x", L"  B", L"    z", L"  C", L"    c"}));

        editor.Select({1});
        Click(editor(IdDeleteMenu));
        ASSERT_EQ(boxes.Caught().size(), 1u);
        const CaughtMessageBox& box = boxes.Caught()[0];
        EXPECT_EQ(box.caption, L"Qx Menu");
        EXPECT_EQ(box.owner, dialog);
        EXPECT_EQ(box.buttons.size(), 2u) << "yes or no";
        EXPECT_EQ(box.text,
                  L"删除菜单“B”吗？\n\n它的 1 个菜单项将一并删除。\n打开它的图标：“Games”。这个图标将改为打开第一个菜单。\n"
                  L"打开它的子菜单项：“A”中的“x”。这个菜单项将保留，但不再打开任何菜单。\n");
        EXPECT_EQ(editor.TreeLines()[3], L"  >B") << "no, the default, keeps it";

        boxes.AnswerWith(IDYES);
        PressKey(editor.Tree(), VK_DELETE);
        EXPECT_EQ(boxes.Caught().size(), 2u) << "the Delete key asks as the button does";
        EXPECT_EQ(editor.TreeLines(), (Texts{L">Menus", L"  A", L"    x", L"  C", L"    c"}));
        EXPECT_EQ(editor.ShownPanels(), std::vector<int>{IdPanelMenus});
        EXPECT_EQ(GetFocus(), editor.Tree());
        EXPECT_EQ(TextOf(editor(IdMenusEditorStatus)), L"已删除菜单“B”。图标“Games”现在打开第一个菜单。");
        EXPECT_TRUE(editor.Modified());
    });
    // The entry that opened B keeps the name it was saved with and opens nothing.
    EXPECT_EQ(MenusLines(), (Texts{L"[A]", L"x = \"IM\",,\"B\"", L"", L"[C]", L"c = \"S\","}));
    const std::pair<void*, std::string> expected[] = {{instance, "0"}, {games, "0"}, {office, "1"}};
    for (const auto& [which, index] : expected) {
        docklet.Save(which, ini, "Saved");
        EXPECT_EQ(qxdock::ReadHostIni(ini, "Saved", "QxMenuIndex"), index);
    }
    boxes.Clear();
    EXPECT_EQ(docklet.LeftClick(office), qxdock::DockletTrue) << "C, as before";
    EXPECT_TRUE(boxes.Caught().empty()) << (boxes.Caught().empty() ? "" : Utf8(boxes.Caught()[0].text));
}

// Chooses a folder in the shell's folder browser as the user does; the folder it opened at.
std::wstring ChooseInFolderBrowser(HWND browser, const std::wstring& folder) {
    std::vector<HWND> trees = ControlsOfClass(browser, L"SysTreeView32");
    if (trees.size() != 1) {
        ADD_FAILURE() << "the browser has " << trees.size() << " trees";
        return L"";
    }
    // The browser may still be filling its tree when it first lets messages through.
    PumpUntil([&] { return SelectedTreeItem(trees[0]) != nullptr; });
    std::wstring openedAt = TreeText(trees[0], SelectedTreeItem(trees[0]));
    SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
    Click(Control(browser, IDOK));
    return openedAt;
}

// The dock stores each icon's menu by its place in the menus file: a deletion whose save
// failed, closed anyway, leaves the stored places as the file still has them (while the
// icons go on opening the menus they opened), and they follow once a save writes the file.
TEST_F(MenusEditor, ADeletedMenuMovesTheStoredPlacesOnlyWithTheFile) {
    void* instance = IconOver({L"[A]", L"a = \"S\",", L"[B]", L"b = \"S\",", L"[C]", L"c = \"S\","});
    IconWindow second, third;
    const std::string ini = HostIni("icon.ini");
    WritePrivateProfileStringA("Second", "QxMenuIndex", "1", ini.c_str());
    WritePrivateProfileStringA("Third", "QxMenuIndex", "2", ini.c_str());
    void* games = docklet.RestoredIcon(second, ini, "Second");
    void* office = docklet.RestoredIcon(third, ini, "Third");
    auto stored = [&] {
        std::vector<std::string> places;
        for (void* which : {instance, games, office}) {
            docklet.Save(which, ini, "Saved");
            places.push_back(qxdock::ReadHostIni(ini, "Saved", "QxMenuIndex"));
        }
        return places;
    };
    SetFileAttributesW(MenusFile().c_str(), FILE_ATTRIBUTE_READONLY);
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({1});
        boxes.AnswerWith(IDYES);  // delete B; then close without the save
        Click(editor(IdDeleteMenu));
        Click(Control(dialog, IdClose));
    });
    ASSERT_EQ(boxes.Caught().size(), 2u) << "the question, then the failed save";
    auto holds = [&](const std::wstring& line) {
        Texts lines = MenusLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(holds(L"[B]")) << "the file still holds B";
    EXPECT_EQ(stored(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(docklet.LeftClick(office), qxdock::DockletTrue) << "C, as before";

    SetFileAttributesW(MenusFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    boxes.Clear();
    RightClick(instance, [&](HWND dialog) {
        EXPECT_TRUE(Editor(dialog).Modified()) << "the unsaved deletion";
        Click(Control(dialog, IdClose));
    });
    EXPECT_FALSE(holds(L"[B]"));
    EXPECT_EQ(stored(), (std::vector<std::string>{"0", "0", "1"}));
}

// The shell's folder browser needs an apartment-threaded COM: the dock's thread without COM
// gets one for the browser's call, undone after it; a thread in the multi-threaded apartment
// is told clearly that the browser cannot open, and the folder can still be typed.
TEST_F(MenusEditor, TheFolderBrowserHasAnApartmentForItsCallOrAClearRefusal) {
    const std::wstring chosen = L"C:\\windows\\Fonts";
    void* instance = IconOver({L"[M]", L"docs = \"F\",,\"C:\\windows\\system32\""});
    using qxtest::ThreadApartment;
    ASSERT_EQ(qxtest::ApartmentOfThisThread(), ThreadApartment::None) << "the dock's thread has no COM";
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        ThreadApartment during = ThreadApartment::None;
        dialogs.Then([&](HWND browser) {
            during = qxtest::ApartmentOfThisThread();
            ChooseInFolderBrowser(browser, chosen);
        });
        Click(editor(IdMenuItemFolderSelect));
        EXPECT_EQ(during, ThreadApartment::SingleThreaded);
        EXPECT_EQ(qxtest::ApartmentOfThisThread(), ThreadApartment::None) << "undone after the call";
        EXPECT_EQ(TextOf(editor(IdMenuItemFolder)), chosen);

        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        Click(editor(IdMenuItemFolderSelect));
        CoUninitialize();
        EXPECT_EQ(dialogs.Waiting(), 0u);
        ASSERT_EQ(boxes.Caught().size(), 1u) << "a clear refusal, no browser";
        EXPECT_NE(boxes.Caught()[0].text.find(L"COM"), std::wstring::npos) << Utf8(boxes.Caught()[0].text);
        SetEditText(editor(IdMenuItemFolder), L"C:\\windows");
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[M]", L"docs = \"F\",,\"C:\\windows\""}));
}

// An entry of a kind a newer version wrote is kept as the file holds it: its fields cannot
// be changed nor its picture chosen, the status line says why, and the save writes its line
// back as it was.
TEST_F(MenusEditor, AnEntryOfAKindFromANewerVersionIsKeptAsItIs) {
    const std::wstring future = L"later = \"Z\",\"pic.png\",\"what\",\"ever\"";
    void* instance = IconOver({L"[M]", future, L"b = \"S\","});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        EXPECT_FALSE(IsWindowEnabled(editor(IdLoadMenuItemImage)));
        EXPECT_FALSE(IsWindowEnabled(editor(IdMenuItemKind)));
        EXPECT_TRUE(GetWindowLongW(editor(IdMenuItemName), GWL_STYLE) & ES_READONLY);
        EXPECT_NE(TextOf(editor(IdMenusEditorStatus)).find(L"\u66F4\u65B0\u7248\u672C"), std::wstring::npos)
            << Utf8(TextOf(editor(IdMenusEditorStatus)));
        SetEditText(editor(IdMenuItemName), L"renamed");  // as a program would; the model refuses it
        editor.Select({0, 1});
        EXPECT_TRUE(IsWindowEnabled(editor(IdLoadMenuItemImage))) << "an ordinary entry again";
        EXPECT_FALSE(GetWindowLongW(editor(IdMenuItemName), GWL_STYLE) & ES_READONLY);
        Click(editor(IdMoveMenuItemUp));
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[M]", L"b = \"S\",", future}));
}

// While the dialog waits on its question, the dock destroys the icon the dialog belongs to:
// the dialog goes on with it until it closes, and only then is the icon gone.
TEST_F(MenusEditor, AnIconTheDockDestroysWhileItsDialogAsksLivesUntilTheDialogIsDone) {
    void* instance = IconOver({L"[A]", L"x = \"S\",", L"[B]", L"y = \"S\","});
    Dock.labels[icon] = "Tools";
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0});
        boxes.AnswerWith(IDYES);
        boxes.WhileNextIsUp([&] { docklet.OnDestroy(instance, icon); });
        Click(editor(IdDeleteMenu));
        ASSERT_EQ(boxes.Caught().size(), 1u);
        EXPECT_EQ(editor.TreeLines(), (Texts{L">Menus", L"  B", L"    y"}));
        EXPECT_EQ(TextOf(Control(dialog, IdIconLabel)), L"Tools") << "the upper part still reads its icon";
        EXPECT_EQ(TextOf(editor(IdMenusEditorStatus)), L"") << "a destroyed icon is not one that follows";
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[B]", L"y = \"S\","}));
    EXPECT_EQ(docklet.LeftClick(instance), FALSE) << "the icon is gone once its dialog is done";
    EXPECT_EQ(docklet.RightClick(instance), qxdock::DockletTrue);
    EXPECT_EQ(boxes.Caught().size(), 1u);
}

// The same while the shell's folder browser runs its loop: clicks on the icon open no menu
// over the dialog, and the icon the dock destroys meanwhile lives until the dialog is done.
TEST_F(MenusEditor, AnIconTheDockDestroysWhileItsDialogAsksForAFolderLivesUntilTheDialogIsDone) {
    const std::wstring chosen = L"C:\\windows\\Fonts";
    void* instance = IconOver({L"[M]", L"docs = \"F\",,\"C:\\windows\\system32\""});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        dialogs.Then([&](HWND browser) {
            EXPECT_EQ(docklet.LeftClick(instance), qxdock::DockletTrue);
            EXPECT_TRUE(qxtest::MenuWindows().empty());
            EXPECT_EQ(docklet.RightClick(instance), qxdock::DockletTrue);
            docklet.OnDestroy(instance, icon);
            ChooseInFolderBrowser(browser, chosen);
        });
        Click(editor(IdMenuItemFolderSelect));
        EXPECT_EQ(dialogs.Waiting(), 0u) << "the browser did not open, or a second dialog did";
        EXPECT_EQ(TextOf(editor(IdMenuItemFolder)), chosen);
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[M]", L"docs = \"F\",,\"" + chosen + L"\""}));
    EXPECT_EQ(docklet.LeftClick(instance), FALSE) << "the icon is gone once its dialog is done";
    EXPECT_TRUE(boxes.Caught().empty());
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

// A folder menu's entries are its folder's listing, made when a cascade shows it and never
// saved: the editor shows none, takes none and says why, and a listing a cascade made
// before the dialog does not become entries when the menu is made an ordinary one.
TEST_F(MenusEditor, FolderMenuEntriesAreItsListingAndNotEditable) {
    TempFolder listed;
    WriteBytes(listed / L"listed.txt", "x");
    void* instance = IconOver({L"[*" + listed.Path() + L"]", L"[Plain]", L"x = \"S\""});
    EXPECT_EQ(docklet.LeftClick(instance), qxdock::DockletTrue);
    ASSERT_FALSE(MenuWindows().empty()) << "the cascade listed the folder";
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0});
        EXPECT_EQ(editor.TreeLines(), (Texts{L"Menus", L"  >" + listed.Path(), L"  Plain", L"    x"}));
        EXPECT_FALSE(IsWindowEnabled(editor(IdAddMenuItem)));
        EXPECT_EQ(TextOf(editor(IdMenusEditorStatus)), L"文件夹菜单列出“" + listed.Path() + L"\\”的内容，不能添加菜单项。");
        editor.Select({1});
        EXPECT_TRUE(IsWindowEnabled(editor(IdAddMenuItem)));
        EXPECT_EQ(TextOf(editor(IdMenusEditorStatus)), L"");
        editor.Select({0});
        SetEditText(editor(IdMenuName), L"Was a folder");
        EXPECT_TRUE(IsWindowEnabled(editor(IdAddMenuItem)));
        EXPECT_EQ(editor.TreeLines(), (Texts{L"Menus", L"  >Was a folder", L"  Plain", L"    x"}));
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[Was a folder]", L"", L"[Plain]", L"x = \"S\","}));
}

// The keyboard is where the user works next: in the name of what was added, its text
// selected; on the tree after a delete; never on a control a panel change hid. F2 on the
// tree goes to the selected node's name.
TEST_F(MenusEditor, FocusFollowsTheWork) {
    void* instance = IconOver({L"[M]", L"a = \"S\""});
    auto nameSelected = [](HWND field) {
        DWORD start = 0, end = 0;
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return GetFocus() == field && start == 0 && end == static_cast<DWORD>(TextOf(field).size());
    };
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({});
        Click(editor(IdAddMenu));
        EXPECT_TRUE(nameSelected(editor(IdMenuName)));
        Click(editor(IdAddMenuItem));
        EXPECT_TRUE(nameSelected(editor(IdMenuItemName)));
        for (wchar_t character : std::wstring(L"Typed")) TypeChar(editor(IdMenuItemName), character);
        EXPECT_EQ(TreeText(editor.Tree(), editor.Node({1, 0})), L"Typed") << "typing replaced the default name";

        SetFocus(editor(IdDeleteMenuItem));
        Click(editor(IdDeleteMenuItem));
        EXPECT_EQ(editor.TreeLines()[3], L"  >New Menu");
        EXPECT_EQ(GetFocus(), editor.Tree());

        editor.Select({0, 0});
        SetFocus(editor(IdMoveMenuItemUp));
        editor.Select({0});
        EXPECT_EQ(GetFocus(), editor.Tree()) << "the focused button was hidden with its panel";

        PressKey(editor.Tree(), VK_F2);
        EXPECT_TRUE(nameSelected(editor(IdMenuName)));
        editor.Select({0, 0});
        SetFocus(editor.Tree());
        PressKey(editor.Tree(), VK_F2);
        EXPECT_TRUE(nameSelected(editor(IdMenuItemName)));
    });
}

// Enter and Esc in a field work as in a tree a user renames in: Enter keeps the name and goes
// back to the tree, Esc puts the old text back; only the next Esc, 关闭 or the title bar
// closes the dialog.
TEST_F(MenusEditor, EnterAndEscInAFieldEndTheEditNotTheDialog) {
    void* instance = IconOver({L"[M]", L"a = \"S\"", L"[N]"});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        SetFocus(editor.Tree());
        PressKey(editor.Tree(), VK_F2);
        for (wchar_t character : std::wstring(L"Renamed")) TypeChar(editor(IdMenuItemName), character);
        PressDialogKey(dialog, editor(IdMenuItemName), VK_RETURN);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(GetFocus(), editor.Tree());
        EXPECT_EQ(TreeText(editor.Tree(), editor.Node({0, 0})), L"Renamed");

        editor.Select({1});
        SetFocus(editor.Tree());
        PressKey(editor.Tree(), VK_F2);
        SetEditText(editor(IdMenuName), L"Other");
        EXPECT_EQ(TreeText(editor.Tree(), editor.Node({1})), L"Other");
        PressDialogKey(dialog, editor(IdMenuName), VK_ESCAPE);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(TextOf(editor(IdMenuName)), L"N");
        EXPECT_EQ(TreeText(editor.Tree(), editor.Node({1})), L"N");
        EXPECT_EQ(GetFocus(), editor(IdMenuName));

        // In a shortcut's fields too, and Enter on a button among them presses it.
        editor.Select({0, 0});
        PickLine(editor(IdMenuItemKind), 1);
        SetFocus(editor(IdMenuItemShortcutParams));
        SetEditText(editor(IdMenuItemShortcutParams), L"/x");
        PressDialogKey(dialog, editor(IdMenuItemShortcutParams), VK_RETURN);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(GetFocus(), editor.Tree());
        SetFocus(editor(IdMoveMenuItemDown));
        PressDialogKey(dialog, editor(IdMoveMenuItemDown), VK_RETURN);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(editor.TreeLines(), (Texts{L"Menus", L"  M", L"    >Renamed", L"  N"})) << "M's one entry cannot move down";

        editor.Select({1});
        SetFocus(editor(IdMenuName));
        PressDialogKey(dialog, editor(IdMenuName), VK_ESCAPE);
        EXPECT_FALSE(IsWindowVisible(dialog)) << "Esc with nothing to put back closes";
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[M]", L"Renamed = \"IS\",,\"\",\"/x\",3,\"\"", L"", L"[N]"}));

    // The title bar's close is no Esc of the field that has the focus.
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({1});
        SetFocus(editor(IdMenuName));
        SetEditText(editor(IdMenuName), L"Kept");
        SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_FALSE(IsWindowVisible(dialog));
    });
    EXPECT_EQ(MenusLines()[3], L"[Kept]");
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

// A program picked for an entry still named as it was added names it: by the description
// its maker gave it, else by its file name without the extension. A name the user gave stays.
TEST_F(MenusEditor, PickedProgramNamesAnUnnamedEntry) {
    TempFolder programs;
    WriteBytes(programs / L"tool.v2.exe", "MZ");
    struct Case {
        std::wstring name;
        std::wstring chosen;
        std::wstring named;
    };
    const Case cases[] = {
        {L"New Menu Item", docklet.Path(), L"Qx Menu docklet"},
        {L"New Menu Item", programs / L"tool.v2.exe", L"tool.v2"},
        {L"Mine", docklet.Path(), L"Mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.name + L" " + c.chosen));
        void* instance = IconOver({L"[M]", c.name + L" = \"IS\",,\"\",\"\",3,\"\""});
        OpenFileAnswer answer(docklet.Module());
        ASSERT_TRUE(answer.Patched());
        answer.Answer = c.chosen;
        RightClick(instance, [&](HWND dialog) {
            Editor editor(dialog);
            editor.Select({0, 0});
            Click(editor(IdMenuItemShortcutSelect));
            EXPECT_EQ(TextOf(editor(IdMenuItemShortcut)), c.chosen);
            EXPECT_EQ(TextOf(editor(IdMenuItemName)), c.named);
            EXPECT_EQ(TreeText(editor.Tree(), editor.Node({0, 0})), c.named);
        });
        EXPECT_EQ(MenusLines(), (Texts{L"[M]", c.named + L" = \"IS\",,\"" + c.chosen + L"\",\"\",3,\"\""}));
        docklet.OnDestroy(instance, icon);
    }
}

// A folder entry's folder is typed or browsed to: the shell's browser opens at the folder the
// entry lists, and the folder chosen there goes into the field as typing would put it.
TEST_F(MenusEditor, FolderEntryBrowsesForItsFolder) {
    // Both lie away from the temporary folders the tests keep making, whose changes the
    // browser follows in its tree, at times losing its place.
    const std::wstring start = L"C:\\windows\\system32";
    const std::wstring chosen = L"C:\\windows\\Fonts";
    void* instance = IconOver({L"[M]", L"docs = \"F\",,\"" + start + L"\""});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        editor.Select({0, 0});
        EXPECT_EQ(TextOf(editor(IdMenuItemFolder)), start);
        std::wstring openedAt;
        dialogs.Then([&](HWND browser) { openedAt = ChooseInFolderBrowser(browser, chosen); });
        Click(editor(IdMenuItemFolderSelect));
        EXPECT_EQ(dialogs.Waiting(), 0u) << "the browser did not open";
        EXPECT_EQ(openedAt, L"system32");
        EXPECT_EQ(TextOf(editor(IdMenuItemFolder)), chosen);
        EXPECT_TRUE(editor.Modified());
    });
    EXPECT_EQ(MenusLines(), (Texts{L"[M]", L"docs = \"F\",,\"" + chosen + L"\""}));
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

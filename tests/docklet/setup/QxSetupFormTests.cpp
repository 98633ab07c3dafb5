// The icon-and-menus dialog's frame and upper part, opened by a right click and by a new
// icon, driven as a user does.
#include "QxSetupHarness.h"
#include "QxTempFiles.h"

#include <gtest/gtest.h>

namespace {

using namespace qxsetup;
using namespace qxtest;
using qxdock::Dock;

// The outer size of a window whose client area has that size.
SIZE FrameSize(HWND window, SIZE client) {
    RECT frame{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

LOGFONTW FontOf(HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// The dialog opens compact, with a client area 99 pixels high, and grows to 570 while the menu
// editor is shown. Its width stays 610 in both states. Focus follows what is visible: it sits on
// the label edit while the dialog is compact and on the tree while the editor is open.
TEST_F(SetupDialog, OpensCompactCentredAndTheToggleShowsAndHidesTheEditorMovingTheFocus) {
    void* instance = RestoredIcon(2);
    RightClick(instance, [&](HWND dialog) {
        EXPECT_EQ(TextOf(dialog), L"Qx Menu");
        // `icon` is the fixture's dock window; the dialog must be owned by it rather than be a
        // top-level window of its own.
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), static_cast<HWND>(icon)) << "owned by the dock's window";
        HWND toggle = Control(dialog, IdShowHideMenusEditor);
        HWND tree = Control(dialog, IdMenuEditor);
        HWND label = Control(dialog, IdIconLabel);
        EXPECT_EQ(ClientSize(dialog).cx, 610);
        EXPECT_EQ(ClientSize(dialog).cy, 99);
        EXPECT_EQ(TextOf(toggle), ShowEditorCaption);
        EXPECT_FALSE(Shown(tree));
        EXPECT_FALSE(Shown(Control(dialog, IdPanelMenusEditorCaption)));
        EXPECT_EQ(GetFocus(), label);
        // Centred as the full dialog: the compact one keeps that top.
        SIZE expanded = FrameSize(dialog, SIZE{610, 570});
        RECT frame = WindowRect(dialog);
        EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - expanded.cx) / 2);
        EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - expanded.cy) / 2);

        Click(toggle);
        EXPECT_EQ(ClientSize(dialog).cx, 610);
        EXPECT_EQ(ClientSize(dialog).cy, 570);
        EXPECT_EQ(TextOf(toggle), HideEditorCaption);
        EXPECT_TRUE(Shown(tree));
        EXPECT_EQ(TextOf(Control(dialog, IdPanelMenusEditorCaption)), L"菜单编辑器");
        EXPECT_EQ(GetFocus(), tree);

        Click(toggle);
        EXPECT_EQ(ClientSize(dialog).cy, 99);
        EXPECT_EQ(TextOf(toggle), ShowEditorCaption);
        EXPECT_EQ(GetFocus(), label);
        Click(Control(dialog, IdClose));
        EXPECT_FALSE(IsWindowVisible(dialog));
    });
    // The driver records the title of every dialog that opened. Exactly one opened, and no message
    // box was raised on the way.
    EXPECT_EQ(dialogs.Opened(), std::vector<std::wstring>{L"Qx Menu"});
    EXPECT_TRUE(boxes.Caught().empty());
}

TEST_F(SetupDialog, ShowsItsCaptionsInTheDialogFontWithTheCommonControlsOfItsManifest) {
    void* instance = RestoredIcon(1);
    RightClick(instance, [&](HWND dialog) {
        struct Caption {
            int id;
            std::wstring text;
        };
        // Each control is checked against its expected caption; `<< c.id` names the control when a
        // check fails.
        for (const Caption& c : std::vector<Caption>{{IdLabelIconLabel, L"标签:"},
                                                     {IdButtonBrowseImage, L"设置图像"},
                                                     {IdLabelSelectMenu, L"菜单:"},
                                                     {IdGeneralSetup, L"Qx Menu 常规设置"},
                                                     {IdClose, L"关闭"},
                                                     {IdLabelMenuEditor, L"编辑(&T):"}})
            EXPECT_EQ(TextOf(Control(dialog, c.id)), c.text) << c.id;
        // FontOf reads back the font the control was given through WM_GETFONT. A negative lfHeight
        // is a character height in pixels, so -12 means 12-pixel glyphs.
        LOGFONTW font = FontOf(Control(dialog, IdIconLabel));
        EXPECT_STREQ(font.lfFaceName, L"宋体");
        EXPECT_EQ(font.lfHeight, -12);
        EXPECT_EQ(FontOf(Control(dialog, IdPanelMenusEditorCaption)).lfWeight, FW_BOLD);
        // Only the buttons of the common controls 6 tell their ideal size.
        SIZE ideal{};
        EXPECT_TRUE(SendMessageW(Control(dialog, IdClose), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
        // DM_GETDEFID puts the default button's identifier in the low word and DC_HASDEFID in the
        // high word, so IDOK must be the dialog's default button.
        EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    });
}

// Label, image and menu go to the dock and the icon at once, and are no change to the
// menus: the caption stays and no file is written.
TEST_F(SetupDialog, LabelImageAndMenuGoToTheDockAtOnceAndWriteNoFile) {
    // The dock's fake browse is set to succeed with a fixed path. The menus file is read
    // beforehand so the test can check afterwards that it is byte for byte unchanged.
    void* instance = RestoredIcon(3);
    Dock.labels[icon] = "Tools";
    Dock.browseResult = TRUE;
    Dock.browseAnswer = "C:\\Pictures\\tools.png";
    std::string menusBefore = ReadBytes(folders.Docklet() + L"QxMenus.ini");
    RightClick(instance, [&](HWND dialog) {
        HWND label = Control(dialog, IdIconLabel);
        EXPECT_EQ(TextOf(label), L"Tools");
        // Typing into the label edit reaches the dock at once, without waiting for the dialog to
        // close.
        SetEditText(label, L"Werkzeuge");
        EXPECT_EQ(Dock.labels[icon], "Werkzeuge");
        Click(Control(dialog, IdButtonBrowseImage));
        // The fake records the text the browse was started with; here it is empty.
        EXPECT_EQ(Dock.browseReceived, "");
        EXPECT_EQ(Dock.images[icon], "C:\\Pictures\\tools.png");
        PickLine(Control(dialog, IdMenuSelector), 2);
        EXPECT_EQ(TextOf(dialog), L"Qx Menu");
        CloseBySystemMenu(dialog);
    });
    docklet.Save(instance, HostIni("icon.ini"), "Docklet");
    EXPECT_EQ(qxdock::ReadHostIni(HostIni("icon.ini"), "Docklet", "QxMenuIndex"), "2");
    EXPECT_EQ(ReadBytes(folders.Docklet() + L"QxMenus.ini"), menusBefore);
    // The docklet's settings file must not exist, since nothing here touched the general settings.
    EXPECT_EQ(GetFileAttributesW((folders.Docklet() + L"QxMenu.ini").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(boxes.Caught().empty());
}

TEST_F(SetupDialog, ABrowseTheUserCancelsChangesNoImage) {
    void* instance = RestoredIcon(1);
    // A cancelled browse leaves the dock's image map with no entry for the icon, even though the
    // fake holds an answer path.
    Dock.browseResult = FALSE;
    Dock.browseAnswer = "C:\\Pictures\\ignored.png";
    RightClick(instance, [&](HWND dialog) { Click(Control(dialog, IdButtonBrowseImage)); });
    EXPECT_EQ(Dock.images.count(icon), 0u);
}

// The selector shows the icon's menu, the last one for an index beyond them, none below 0;
// the icon keeps its own index until the user picks a line.
TEST_F(SetupDialog, TheMenuSelectorShowsTheIconsMenuAndKeepsItsIndex) {
    struct Case {
        int stored;
        int shown;
    };
    // With three menus, stored index 5 selects the last line (2) and -1 selects none. In every
    // case Save writes back the stored number, not the line that was shown.
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {5, 2}, {-1, -1}}) {
        SCOPED_TRACE(c.stored);
        void* instance = RestoredIcon(3, c.stored);
        RightClick(instance, [&](HWND dialog) {
            HWND selector = Control(dialog, IdMenuSelector);
            EXPECT_EQ(Lines(selector), (std::vector<std::wstring>{L"Menu 1", L"Menu 2", L"Menu 3"}));
            EXPECT_EQ(SelectedLine(selector), c.shown);
        });
        docklet.Save(instance, HostIni("icon.ini"), "Docklet");
        EXPECT_EQ(qxdock::ReadHostIni(HostIni("icon.ini"), "Docklet", "QxMenuIndex"), std::to_string(c.stored));
        // Each round restores a fresh icon, so the previous instance is destroyed before the next
        // loop pass.
        docklet.OnDestroy(instance, icon);
    }
}

TEST_F(SetupDialog, ANewIconGreetsTheUserWithItsDialog) {
    // The script is queued before NewIcon because the dialog opens during that call and must find
    // a script waiting for it. The dialog opens compact with the dock's default label.
    dialogs.Then([&](HWND dialog) {
        EXPECT_EQ(TextOf(Control(dialog, IdIconLabel)), qx::Widen(qxdock::NewIconLabel));
        EXPECT_EQ(ClientSize(dialog).cy, 99);
        Click(Control(dialog, IdClose));
    });
    EXPECT_NE(docklet.NewIcon(icon), nullptr);
    EXPECT_EQ(dialogs.Opened().size(), 1u);
}

}  // namespace

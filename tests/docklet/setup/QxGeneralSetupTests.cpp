// The general settings dialog, opened from the icon-and-menus dialog: every change used at
// once and written once as the dialog closes, the delay list, pickers that keep file names
// only, and a skin name that is typed without a box at every letter.
#include "QxMenuSkinFiles.h"
#include "QxSetupHarness.h"
#include "QxTempFiles.h"
#include "QxTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace qxsetup;
using namespace qxtest;

class GeneralSetup : public SetupDialog {
protected:
    // The general dialog, from a right click on a restored icon and its button.
    void Open(DialogDriver::Script script) {
        size_t opened = dialogs.Opened().size();
        void* instance = RestoredIcon(1);
        RightClick(instance, [&](HWND setup) {
            dialogs.Then(script);
            Click(Control(setup, IdGeneralSetup));
            EXPECT_TRUE(IsWindowVisible(setup));
        });
        EXPECT_EQ(dialogs.Opened().size(), opened + 2);
    }
    void WriteSettings(const std::vector<std::wstring>& lines) { WriteUtf16Lines(folders.Docklet() + L"QxMenu.ini", lines); }
};

TEST_F(GeneralSetup, ShowsTheSettingsWithTheDelayListOfOneHundredAndTwoLines) {
    WriteSettings({L"[Settings]", L"Skin File Name = \"QxSkinMenuAqua.ini\"", L"[Sounds]", L"Item Selected = \"tick.wav\""});
    Open([&](HWND dialog) {
        EXPECT_EQ(TextOf(dialog), L"Qx Menu");
        EXPECT_EQ(ClientSize(dialog).cx, 298);
        EXPECT_EQ(ClientSize(dialog).cy, 400);
        std::vector<std::wstring> lines = Lines(Control(dialog, IdAutoOpenDelay));
        ASSERT_EQ(lines.size(), 102u);
        EXPECT_EQ(lines[0], L"0 ms");
        EXPECT_EQ(lines[40], L"400 ms");
        EXPECT_EQ(lines[99], L"990 ms");
        EXPECT_EQ(lines[100], L"1 s");
        EXPECT_EQ(lines[101], L"");
        EXPECT_EQ(SelectedLine(Control(dialog, IdAutoOpenDelay)), 40);
        EXPECT_EQ(TextOf(Control(dialog, IdSkin)), L"QxSkinMenuAqua.ini");
        EXPECT_EQ(TextOf(Control(dialog, IdSkinStatus)), L"");
        EXPECT_EQ(TextOf(Control(dialog, IdFirstSoundEdit + 0)), L"SoundMenuOpened.wav");
        EXPECT_EQ(TextOf(Control(dialog, IdFirstSoundEdit + 4)), L"tick.wav");
        EXPECT_EQ(TextOf(Control(dialog, IdFirstSoundLabel + 2)), L"声音:执行命令 :");
        Click(Control(dialog, IDOK));
        EXPECT_FALSE(IsWindowVisible(dialog));
    });
    EXPECT_TRUE(boxes.Caught().empty());
}

// The line number is the setting; a value outside the list selects nothing and stays what
// it is when another field changes.
TEST_F(GeneralSetup, TheDelayListStoresItsLineNumber) {
    struct Case {
        const wchar_t* stored;
        int shown;
        int picked;  // -1: a sound is changed instead
        const wchar_t* saved;
    };
    for (const Case& c : std::vector<Case>{{L"40", 40, 100, L"100"}, {L"40", 40, 101, L"101"}, {L"7", 7, 0, L"0"},
                                           {L"150", -1, -1, L"150"}}) {
        SCOPED_TRACE(c.stored);
        WriteSettings({L"[Settings]", std::wstring(L"Auto Open Delay (in 10ms) = ") + c.stored});
        Reload();
        Open([&](HWND dialog) {
            HWND list = Control(dialog, IdAutoOpenDelay);
            EXPECT_EQ(SelectedLine(list), c.shown);
            if (c.picked >= 0)
                PickLine(list, c.picked);
            else
                SetEditText(Control(dialog, IdFirstSoundEdit + 4), L"tick.wav");
            Click(Control(dialog, IDOK));
            EXPECT_EQ(Setting(L"Auto Open Delay (in 10ms)"), std::wstring(L"Auto Open Delay (in 10ms) = ") + c.saved);
        });
    }
    EXPECT_TRUE(boxes.Caught().empty());
}

// Whatever folder the file comes from, the field and the settings keep its name only: skins
// are looked for in the skins folder, sounds in the docklet folder.
TEST_F(GeneralSetup, PickersStoreFileNamesOnly) {
    qxtest::WriteMenuSkin(folders.Skins() + L"Dark.ini", 20, 16);
    OpenFileAnswer answer(docklet.Module());
    ASSERT_TRUE(answer.Patched());
    struct Case {
        int button;
        int edit;
        std::wstring key;
        std::wstring chosen;
        std::wstring folder;
        std::wstring filter;
    };
    const std::wstring skins = folders.Skins();
    const std::wstring docklet = folders.Docklet();
    const std::wstring wav = L"WAV Files|*.wav|All files|*.*";
    std::vector<Case> cases = {
        {IdSelectSkin, IdSkin, L"Skin File Name", L"Dark.ini", skins, L"Skin ini files|*.ini|All files|*.*"},
        {IdFirstSoundButton + 0, IdFirstSoundEdit + 0, L"Menu Opened", L"open.wav", docklet, wav},
        {IdFirstSoundButton + 1, IdFirstSoundEdit + 1, L"Submenu Opened", L"sub.wav", docklet, wav},
        {IdFirstSoundButton + 2, IdFirstSoundEdit + 2, L"Command Executed", L"run.wav", docklet, wav},
        {IdFirstSoundButton + 3, IdFirstSoundEdit + 3, L"Command Failed", L"fail.wav", docklet, wav},
        {IdFirstSoundButton + 4, IdFirstSoundEdit + 4, L"Item Selected", L"声音.wav", docklet, wav},
    };
    Open([&](HWND dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Utf8(c.key));
            std::wstring before = TextOf(Control(dialog, c.edit));
            answer.Requests.clear();
            answer.Answer = L"C:\\Elsewhere\\Sub Folder\\" + c.chosen;
            Click(Control(dialog, c.button));
            ASSERT_EQ(answer.Requests.size(), 1u);
            const OpenFileAnswer::Request& request = answer.Requests[0];
            EXPECT_EQ(request.owner, dialog);
            EXPECT_EQ(request.initialFolder, c.folder);
            EXPECT_EQ(request.fileName, before);
            EXPECT_EQ(request.filter, c.filter);
            DWORD wanted = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
            EXPECT_EQ(request.flags & wanted, wanted);
            EXPECT_EQ(TextOf(Control(dialog, c.edit)), c.chosen);
        }
        // A cancelled pick changes nothing.
        answer.Answer.clear();
        Click(Control(dialog, IdFirstSoundButton));
        EXPECT_EQ(TextOf(Control(dialog, IdFirstSoundEdit)), L"open.wav");
        Click(Control(dialog, IDOK));
        for (const Case& c : cases) EXPECT_EQ(Setting(c.key), c.key + L" = \"" + c.chosen + L"\"");
    });
    EXPECT_TRUE(boxes.Caught().empty());
}

// Letter by letter the name names no skin: the dialog says so beside the field, shows no
// box, and the settings file keeps the last skin that was found until the name is whole.
TEST_F(GeneralSetup, ASkinNameTypedLetterByLetterIsUsedOnlyOnceItNamesASkin) {
    qxtest::WriteMenuSkin(folders.Skins() + L"Dark.ini", 20, 16);
    WriteSettings({L"[Settings]", L"Skin File Name = \"QxSkinMenuAqua.ini\""});
    const std::wstring good = L"Skin File Name = \"QxSkinMenuAqua.ini\"";
    Open([&](HWND dialog) {
        HWND skin = Control(dialog, IdSkin);
        HWND status = Control(dialog, IdSkinStatus);
        SetEditText(skin, L"");
        EXPECT_EQ(TextOf(status), QxText(QX_TEXT_NO_SUCH_SKIN_STATUS, {folders.Skins()}));
        const std::wstring name = L"Dark.ini";
        for (size_t typed = 1; typed <= name.size(); ++typed) {
            TypeText(skin, name.substr(typed - 1, 1));
            std::wstring prefix = name.substr(0, typed);
            ASSERT_EQ(TextOf(skin), prefix);
            if (typed < name.size()) {
                EXPECT_EQ(TextOf(status), QxText(QX_TEXT_NO_SUCH_SKIN_STATUS, {folders.Skins() + prefix}));
            }
        }
        EXPECT_EQ(TextOf(status), L"");
        // The other fields are taken while a broken name stands in the skin field, which
        // keeps the last skin that was found.
        TypeText(skin, L"x");
        SetEditText(Control(dialog, IdFirstSoundEdit + 4), L"tick.wav");
        EXPECT_EQ(Setting(L"Skin File Name"), good) << "nothing is written before the dialog closes";
        Click(Control(dialog, IDOK));
        EXPECT_EQ(Setting(L"Item Selected"), L"Item Selected = \"tick.wav\"");
        EXPECT_EQ(Setting(L"Skin File Name"), L"Skin File Name = \"Dark.ini\"");
    });
    EXPECT_TRUE(boxes.Caught().empty());
}

// Changes are written once, as the dialog closes: the backup then holds the file as it was
// before the dialog, not one keystroke back; a version another program wrote meanwhile is
// the one kept as the backup, and a box names it.
TEST_F(GeneralSetup, TheFileIsWrittenOnceAsTheDialogClosesKeepingAnotherProgramsVersion) {
    WriteSettings({L"[Settings]", L"Auto Open Delay (in 10ms) = 40"});
    Reload();
    const std::wstring file = folders.Docklet() + L"QxMenu.ini";
    const std::string before = ReadBytes(file);
    Open([&](HWND dialog) {
        PickLine(Control(dialog, IdAutoOpenDelay), 3);
        TypeText(Control(dialog, IdFirstSoundEdit + 4), L"tick.wav");
        EXPECT_EQ(ReadBytes(file), before) << "nothing is written while the dialog is open";
        Click(Control(dialog, IDOK));
        EXPECT_EQ(Setting(L"Item Selected"), L"Item Selected = \"tick.wav\"");
        EXPECT_EQ(ReadBytes(file + L".bak"), before);
    });
    EXPECT_TRUE(boxes.Caught().empty());

    Open([&](HWND dialog) {
        PickLine(Control(dialog, IdAutoOpenDelay), 5);
        WriteSettings({L"[Settings]", L"Auto Open Delay (in 10ms) = 77"});  // a text editor's save
        const std::string theirs = ReadBytes(file);
        Click(Control(dialog, IDOK));
        EXPECT_EQ(Setting(L"Auto Open Delay (in 10ms)"), L"Auto Open Delay (in 10ms) = 5");
        EXPECT_EQ(ReadBytes(file + L".bak"), theirs);
    });
    ASSERT_EQ(boxes.Caught().size(), 1u);
    EXPECT_NE(boxes.Caught()[0].text.find(L"QxMenu.ini.bak"), std::wstring::npos) << Utf8(boxes.Caught()[0].text);
    EXPECT_EQ(qxtest::LatinWords(boxes.Caught()[0].text, {file + L".bak", file, L"Qx Menu"}), std::vector<std::wstring>{})
        << Utf8(boxes.Caught()[0].text);
}

// A settings file that cannot be written: the reason shows in a box as the dialog closes;
// the settings stay in use and unsaved, and the setup dialog's close writes them.
TEST_F(GeneralSetup, ASettingsFileThatCannotBeWrittenIsSaidAsTheDialogCloses) {
    WriteSettings({L"[Settings]", L"Auto Open Delay (in 10ms) = 40"});
    std::wstring file = folders.Docklet() + L"QxMenu.ini";
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    Open([&](HWND dialog) {
        PickLine(Control(dialog, IdAutoOpenDelay), 3);
        EXPECT_TRUE(boxes.Caught().empty());
        Click(Control(dialog, IDOK));
        ASSERT_EQ(boxes.Caught().size(), 1u);
        EXPECT_EQ(boxes.Caught()[0].caption, L"Qx Menu");
        EXPECT_TRUE(boxes.Caught()[0].errorIcon);
        EXPECT_EQ(boxes.Caught()[0].owner, dialog);
        EXPECT_NE(boxes.Caught()[0].text.find(L"QxMenu.ini"), std::wstring::npos) << Utf8(boxes.Caught()[0].text);
        EXPECT_EQ(qxtest::LatinWords(boxes.Caught()[0].text, {file, QxSystemReason(ERROR_ACCESS_DENIED), L"Qx Menu"}),
                  std::vector<std::wstring>{})
            << Utf8(boxes.Caught()[0].text);
        // Mended before the setup dialog closes, which writes what could not be written.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    });
    EXPECT_EQ(Setting(L"Auto Open Delay (in 10ms)"), L"Auto Open Delay (in 10ms) = 3");
}

}  // namespace

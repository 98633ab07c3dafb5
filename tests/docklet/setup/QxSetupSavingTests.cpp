// What the setup dialogs do with the user's edits when a file cannot take them, when someone
// else wrote the menus file meanwhile, and when Windows ends the session with a dialog open:
// the edits are written or kept, the user is told once where and why, and nothing is lost.
#include "QxSetupHarness.h"
#include "QxWin32.h"

#include <gtest/gtest.h>

namespace {

using namespace qxsetup;
using namespace qxtest;
using Texts = std::vector<std::wstring>;

const Texts kOneMenu = {L"[Main]", L"k = \"S\","};

class SetupSaving : public SetupDialog {
protected:
    std::wstring SettingsFile() const { return folders.Docklet() + L"QxMenu.ini"; }
    static void SetReadOnly(const std::wstring& path, bool readOnly) {
        SetFileAttributesW(path.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
    }
    static void RenameFirstMenu(HWND dialog, const std::wstring& name) {
        Editor editor(dialog);
        editor.Select({0});
        SetEditText(editor(IdMenuName), name);
    }
    static bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }
};

// ---- A file that cannot be written ----

TEST_F(SetupSaving, AMenusFileThatCannotBeWrittenKeepsTheDialogOpenUntilTheCauseIsMended) {
    void* instance = IconOver(kOneMenu);
    SetReadOnly(MenusFile(), true);
    RightClick(instance, [&](HWND dialog) {
        RenameFirstMenu(dialog, L"Renamed");
        Click(Control(dialog, IDOK));
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays, so the user can mend the cause";
        ASSERT_EQ(boxes.Caught().size(), 1u);
        const CaughtMessageBox& box = boxes.Caught()[0];
        EXPECT_EQ(box.caption, L"Qx Menu");
        EXPECT_EQ(box.owner, dialog);
        EXPECT_TRUE(box.errorIcon);
        EXPECT_TRUE(Contains(box.text, MenusFile())) << Utf8(box.text);
        EXPECT_TRUE(Contains(box.text, QxSystemReason(ERROR_ACCESS_DENIED))) << Utf8(box.text);
        EXPECT_EQ(qxtest::LatinWords(box.text, {MenusFile(), QxSystemReason(ERROR_ACCESS_DENIED)}), Texts{})
            << Utf8(box.text);
        EXPECT_EQ(box.buttons.size(), 2u) << "close anyway, or stay";
        EXPECT_EQ(TextOf(dialog), L"Qx Menu: Modified");

        SetReadOnly(MenusFile(), false);
        boxes.Clear();
        Click(Control(dialog, IDOK));
        EXPECT_FALSE(IsWindowVisible(dialog));
    });
    EXPECT_TRUE(boxes.Caught().empty());
    EXPECT_EQ(MenusLines(), (Texts{L"[Renamed]", L"k = \"S\","}));
}

// Closed anyway, the edits stay in memory, marked unsaved: the next dialog opens modified
// and its close writes them.
TEST_F(SetupSaving, ClosedAnywayTheEditsWaitForTheNextClose) {
    void* instance = IconOver(kOneMenu);
    SetReadOnly(MenusFile(), true);
    boxes.AnswerWith(IDYES);
    RightClick(instance, [&](HWND dialog) {
        RenameFirstMenu(dialog, L"Renamed");
        Click(Control(dialog, IDOK));
        EXPECT_FALSE(IsWindowVisible(dialog));
    });
    EXPECT_EQ(boxes.Caught().size(), 1u);
    EXPECT_EQ(MenusLines(), kOneMenu);

    SetReadOnly(MenusFile(), false);
    boxes.Clear();
    boxes.AnswerWith(0);
    RightClick(instance, [&](HWND dialog) {
        EXPECT_EQ(TextOf(dialog), L"Qx Menu: Modified");
        EXPECT_EQ(TreeText(Editor(dialog).Tree(), Editor(dialog).Node({0})), L"Renamed");
    });
    EXPECT_TRUE(boxes.Caught().empty());
    EXPECT_EQ(MenusLines(), (Texts{L"[Renamed]", L"k = \"S\","}));
}

// The end of the session writes the general dialog's changes without a box: a file that
// cannot be written then is shown on the status line, written by a later end of the session
// once it can be, and the setup dialog stays marked for its own save.
TEST_F(SetupSaving, TheEndOfTheSessionWritesTheSettingsWithoutABox) {
    WriteUtf16Lines(SettingsFile(), {L"[Settings]", L"Skin File Name = \"QxSkinMenuAqua.ini\""});
    SetReadOnly(SettingsFile(), true);
    void* instance = RestoredIcon(1);
    auto endSession = [](HWND dialog) {
        SendMessageW(dialog, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        SendMessageW(dialog, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    };
    RightClick(instance, [&](HWND setup) {
        dialogs.Then([&](HWND general) {
            HWND status = Control(general, IdSkinStatus);
            TypeText(Control(general, IdFirstSoundEdit + 4), L"tick.wav");
            endSession(general);
            EXPECT_TRUE(boxes.Caught().empty()) << "no box holds up the end of the session";
            EXPECT_TRUE(Contains(TextOf(status), L"QxMenu.ini")) << Utf8(TextOf(status));
            SetReadOnly(SettingsFile(), false);
            endSession(general);
            EXPECT_EQ(Setting(L"Item Selected"), L"Item Selected = \"tick.wav\"");
            EXPECT_EQ(TextOf(status), L"");
        });
        Click(Control(setup, IdGeneralSetup));
        EXPECT_EQ(TextOf(setup), L"Qx Menu: Modified") << "what the general dialog could not write is saved at the close";
    });
    EXPECT_TRUE(boxes.Caught().empty());
    EXPECT_EQ(Setting(L"Item Selected"), L"Item Selected = \"tick.wav\"");
}

// ---- The end of the session ----

TEST_F(SetupSaving, EndingTheSessionWithTheDialogOpenWritesWhatChanged) {
    void* instance = IconOver(kOneMenu);
    RightClick(instance, [&](HWND dialog) {
        RenameFirstMenu(dialog, L"Before logoff");
        EXPECT_EQ(SendMessageW(dialog, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE) << "never in the way";
        SendMessageW(dialog, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        EXPECT_EQ(MenusLines(), (Texts{L"[Before logoff]", L"k = \"S\","}));
        EXPECT_EQ(TextOf(dialog), L"Qx Menu");
    });
    EXPECT_TRUE(boxes.Caught().empty());
    EXPECT_EQ(MenusLines(), (Texts{L"[Before logoff]", L"k = \"S\","}));
}

// ---- Someone else's version ----

TEST_F(SetupSaving, ASaveOverAVersionWrittenMeanwhileKeepsItAndSaysSo) {
    void* instance = IconOver(kOneMenu);
    const Texts theirs = {L"[Edited by hand]", L"k = \"S\","};
    RightClick(instance, [&](HWND dialog) {
        RenameFirstMenu(dialog, L"Mine");
        WriteUtf16Lines(MenusFile(), theirs);  // a text editor saves while the dialog is open
    });
    ASSERT_EQ(boxes.Caught().size(), 1u);
    const CaughtMessageBox& box = boxes.Caught()[0];
    EXPECT_EQ(box.caption, L"Qx Menu");
    EXPECT_FALSE(box.errorIcon);
    EXPECT_TRUE(Contains(box.text, MenusFile() + L"\u201D")) << Utf8(box.text);
    EXPECT_TRUE(Contains(box.text, MenusFile() + L".bak")) << Utf8(box.text);
    EXPECT_EQ(qxtest::LatinWords(box.text, {MenusFile() + L".bak", MenusFile(), L"Qx Menu"}), Texts{}) << Utf8(box.text);
    EXPECT_EQ(ReadUtf16Lines(MenusFile() + L".bak"), theirs);
    EXPECT_EQ(MenusLines(), (Texts{L"[Mine]", L"k = \"S\","}));
}

// ---- Hand edits made while the dock runs ----

// With nothing unsaved, the dialog opens on what the file holds now.
TEST_F(SetupSaving, AHandEditIsWhatTheNextDialogShows) {
    void* instance = IconOver(kOneMenu);
    RightClick(instance, [&](HWND) {});
    WriteUtf16Lines(MenusFile(), {L"[Hand]", L"first = \"S\",", L"[Second]"});
    RightClick(instance, [&](HWND dialog) {
        Editor editor(dialog);
        EXPECT_EQ(editor.TreeLines(), (Texts{L">Menus", L"  Hand", L"    first", L"  Second"}));
        EXPECT_EQ(TextOf(dialog), L"Qx Menu");
    });
    EXPECT_TRUE(boxes.Caught().empty());
    EXPECT_EQ(MenusLines(), (Texts{L"[Hand]", L"first = \"S\",", L"", L"[Second]"}));
}

// Edits that live only in memory meet a hand edit: the dialog asks which version to keep,
// and the other is the file's backup.
TEST_F(SetupSaving, UnsavedEditsMeetingAHandEditAskWhichToKeep) {
    const Texts theirs = {L"[Edited by hand]", L"k = \"S\","};
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "the file's version" : "the dialog's version");
        void* instance = IconOver(kOneMenu);
        SetReadOnly(MenusFile(), true);
        boxes.AnswerWith(IDYES);
        RightClick(instance, [&](HWND dialog) {
            RenameFirstMenu(dialog, L"Mine");
            Click(Control(dialog, IDOK));
        });
        SetReadOnly(MenusFile(), false);
        WriteUtf16Lines(MenusFile(), theirs);
        DeleteFileW((MenusFile() + L".bak").c_str());
        boxes.Clear();
        boxes.AnswerWith(answer);
        RightClick(instance, [&](HWND dialog) {
            ASSERT_EQ(boxes.Caught().size(), 1u);
            const CaughtMessageBox& box = boxes.Caught()[0];
            EXPECT_TRUE(Contains(box.text, MenusFile())) << Utf8(box.text);
            EXPECT_TRUE(Contains(box.text, L"\u672A\u4FDD\u5B58\u7684\u66F4\u6539")) << Utf8(box.text);
            EXPECT_EQ(qxtest::LatinWords(box.text, {MenusFile(), L"Qx Menu", L".bak"}), Texts{}) << Utf8(box.text);
            EXPECT_EQ(box.buttons.size(), 2u);
            Editor editor(dialog);
            EXPECT_EQ(TreeText(editor.Tree(), editor.Node({0})), answer == IDYES ? L"Edited by hand" : L"Mine");
            EXPECT_EQ(TextOf(dialog), answer == IDYES ? L"Qx Menu" : L"Qx Menu: Modified");
            boxes.AnswerWith(0);
        });
        if (answer == IDYES) {
            EXPECT_EQ(MenusLines(), theirs);
            EXPECT_EQ(ReadUtf16Lines(MenusFile() + L".bak"), (Texts{L"[Mine]", L"k = \"S\","}));
        } else {
            EXPECT_EQ(MenusLines(), (Texts{L"[Mine]", L"k = \"S\","}));
            EXPECT_EQ(ReadUtf16Lines(MenusFile() + L".bak"), theirs);
        }
    }
}

}  // namespace

// What a user's menus and settings files meet on Windows: a replace that fails half way, a
// file that cannot be examined for a moment, text that cannot be read exactly, entries a
// later version wrote, and someone else writing the file while the dock runs. Whatever
// happens, the path holds a whole version and nothing the user made is lost.
#include "QxError.h"
#include "QxFileFailures.h"
#include "QxHandle.h"
#include "QxMenusFixture.h"
#include "QxTempFiles.h"
#include "QxText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace qxmenus;
using qxtest::ReadBytes;
using qxtest::ReadUtf16Lines;

class MenusFileSafety : public MenusFile {
protected:
    std::wstring BackupPath() const { return FilePath() + L".bak"; }
    std::wstring SettingsPath() const { return folders.Docklet() + L"QxMenu.ini"; }
    // Files a write left beside the menus file that are neither it nor its backup.
    std::vector<std::wstring> StrayFiles() const {
        std::vector<std::wstring> stray;
        for (const std::wstring& name : qxtest::ListTree(folders.Docklet()))
            if (name != L"QxMenus.ini" && name != L"QxMenus.ini.bak" && name != L"SKINS\\") stray.push_back(name);
        return stray;
    }
    Lines Reloaded() const {
        TQxMenus reloaded(folders.Root());
        reloaded.LoadMenus();
        return Describe(reloaded);
    }
};

// ---- Writing: the backup and the replace that fails ----

TEST_F(MenusFileSafety, EveryChangedSaveKeepsThePreviousVersionAsTheBackup) {
    Load({L"[Main]", L"Editor = \"IS\",\"\",\"notepad.exe\",\"\",3,\"\""});
    const std::string first = ReadBytes(FilePath());
    menus.Menus(0)->Name = L"Second";
    menus.SaveMenus();
    EXPECT_EQ(ReadBytes(BackupPath()), first);
    const std::string second = ReadBytes(FilePath());
    menus.Menus(0)->Name = L"Third";
    menus.SaveMenus();
    EXPECT_EQ(ReadBytes(BackupPath()), second) << "one generation, replaced at every save";
    menus.SaveMenus();
    EXPECT_EQ(ReadBytes(BackupPath()), second) << "a save that changes nothing leaves the backup alone";
    EXPECT_TRUE(StrayFiles().empty());

    menus.SkinFileName = L"A.ini";
    menus.SaveSettings();
    const std::string settings = ReadBytes(SettingsPath());
    menus.SkinFileName = L"B.ini";
    menus.SaveSettings();
    EXPECT_EQ(ReadBytes(SettingsPath() + L".bak"), settings) << "the settings file keeps one version back too";
}

// ReplaceFileW can fail before or after it has moved the old file away; the path ends up
// with the old version (the save reported as failed) or the new one (the save done), and no
// written file is left lying beside it.
TEST_F(MenusFileSafety, AReplaceThatFailsHalfWayLeavesAWholeVersionAtThePath) {
    using qxtest::ReplaceEffect;
    struct Case {
        const char* what;
        DWORD error;
        ReplaceEffect effect;
        bool saved;  // true: the new version is at the path; false: the old one, and an error
    };
    const Case cases[] = {
        {"1175: nothing moved", ERROR_UNABLE_TO_REMOVE_REPLACED, ReplaceEffect::Nothing, false},
        {"1176: the old file deleted, the new one not moved in", ERROR_UNABLE_TO_MOVE_REPLACEMENT,
         ReplaceEffect::TargetDeleted, true},
        {"1177: the old file is the backup, the new one not moved in", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
         ReplaceEffect::TargetMovedToBackup, false},
        {"a sharing violation", ERROR_SHARING_VIOLATION, ReplaceEffect::Nothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({L"[Old]", L"k = \"S\""});
        menus.Menus(0)->Name = L"Older";
        menus.SaveMenus();  // a backup from an earlier save, which must not come back
        menus.Menus(0)->Name = L"Old";
        menus.SaveMenus();
        const std::string old = ReadBytes(FilePath());
        menus.Menus(0)->Name = L"New";
        {
            qxtest::ReplaceFails replace(GetModuleHandleW(nullptr), c.error, c.effect);
            ASSERT_TRUE(replace.Patched());
            if (c.saved)
                EXPECT_NO_THROW(menus.SaveMenus());
            else
                EXPECT_THROW(menus.SaveMenus(), EQxFileError);
            // A second try, without the backup, where the backup may be what failed.
            EXPECT_GE(replace.Calls(), 1);
        }
        if (!c.saved) {
            EXPECT_EQ(ReadBytes(FilePath()), old);
        }
        EXPECT_TRUE(StrayFiles().empty()) << qxtest::Utf8(StrayFiles().front());
        EXPECT_EQ(Reloaded(), (Lines{c.saved ? L"[New]" : L"[Old]", L"  separator 'k'"}));
    }
}

// A backup that cannot be replaced (held open by a scanner, marked read-only) keeps the
// older version, but never the new one from its place: the save is done, and says which
// backup it could not renew and why. (Wine replaces a read-only backup anyway; Windows
// refuses it with access denied, which a seam answers for it.)
TEST_F(MenusFileSafety, ABackupThatCannotBeReplacedDoesNotBlockTheSave) {
    struct Case {
        const char* what;
        bool readOnly;  // else held open without sharing
    };
    const Case cases[] = {{"a backup held open", false}, {"a read-only backup", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({L"[Old]", L"k = \"S\""});
        menus.Menus(0)->Name = L"Older";
        menus.SaveMenus();
        const std::string backup = ReadBytes(BackupPath());
        menus.Menus(0)->Name = L"New";
        std::optional<std::string> notice;
        {
            qx::TKernelHandle held;
            std::optional<qxtest::ReplaceFails> refused;
            if (c.readOnly) {
                SetFileAttributesW(BackupPath().c_str(), FILE_ATTRIBUTE_READONLY);
                refused.emplace(GetModuleHandleW(nullptr), ERROR_ACCESS_DENIED, qxtest::ReplaceEffect::Nothing, true);
            } else {
                held.Reset(CreateFileW(BackupPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            }
            ASSERT_NO_THROW(notice = menus.SaveMenus());
        }
        SetFileAttributesW(BackupPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(Reloaded().front(), L"[New]");
        EXPECT_EQ(ReadBytes(BackupPath()), backup) << "the older backup stays";
        ASSERT_TRUE(notice.has_value());
        EXPECT_NE(notice->find(QxMessageOf(BackupPath())), std::string::npos) << *notice;
        EXPECT_TRUE(StrayFiles().empty()) << qxtest::Utf8(StrayFiles().front());
        DeleteFileW(BackupPath().c_str());
    }
}

// A save cut short by the end of its process leaves its new file beside the menus; the next
// save removes those of processes that have ended, and leaves a running one's alone.
TEST_F(MenusFileSafety, NewFilesLeftByProcessesThatEndedGoAtTheNextSave) {
    Load({L"[Main]", L"k = \"S\""});
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION ended{}, running{};
    std::wstring command = L"\"" + qxtest::ExeFolder() + L"\\qxmenus_tests.exe\" --gtest_filter=-*";
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &ended));
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &running));
    qx::TKernelHandle endedProcess(ended.hProcess), endedThread(ended.hThread);
    qx::TKernelHandle runningProcess(running.hProcess), runningThread(running.hThread);
    WaitForSingleObject(endedProcess.Get(), 120000);
    const std::wstring leftover = FilePath() + L"." + std::to_wstring(ended.dwProcessId) + L".new";
    const std::wstring gone = FilePath() + L".4294967290.new";  // no such process
    const std::wstring busy = FilePath() + L"." + std::to_wstring(running.dwProcessId) + L".new";
    for (const std::wstring& path : {leftover, gone, busy}) qxtest::WriteBytes(path, "half a save");
    menus.Menus(0)->Name = L"Renamed";
    menus.SaveMenus();
    TerminateProcess(runningProcess.Get(), 0);
    EXPECT_EQ(GetFileAttributesW(leftover.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(gone.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(busy.c_str()), INVALID_FILE_ATTRIBUTES) << "its save may still finish";
}

// ---- Reading: only "not found" is missing ----

TEST_F(MenusFileSafety, AFileThatCannotBeExaminedIsNeitherTakenForMissingNorWritten) {
    Load({L"[Main]", L"Editor = \"IS\",\"\",\"notepad.exe\",\"\",3,\"\""});
    const std::string bytes = ReadBytes(FilePath());
    const Lines model = Describe(menus);
    {
        qxtest::AttributesFailOnce denied(GetModuleHandleW(nullptr), L"\\QxMenus.ini", ERROR_ACCESS_DENIED);
        ASSERT_TRUE(denied.Patched());
        try {
            menus.LoadMenus();
            ADD_FAILURE() << "the load went on as if the file were missing";
        } catch (const EQxFileError& error) {
            EXPECT_NE(std::string(error.what()).find("QxMenus.ini"), std::string::npos) << error.what();
        }
        EXPECT_TRUE(denied.Failed());
    }
    EXPECT_EQ(Describe(menus), model) << "the menus in memory stay";
    EXPECT_EQ(ReadBytes(FilePath()), bytes);

    menus.Menus(0)->Name = L"Renamed";
    {
        qxtest::AttributesFailOnce denied(GetModuleHandleW(nullptr), L"\\QxMenus.ini", ERROR_ACCESS_DENIED);
        EXPECT_THROW(menus.SaveMenus(), EQxFileError);
    }
    EXPECT_EQ(ReadBytes(FilePath()), bytes);
    {
        qxtest::AttributesFailOnce denied(GetModuleHandleW(nullptr), L"\\QxMenu.ini", ERROR_SHARING_VIOLATION);
        qxtest::WriteUtf16Lines(SettingsPath(), {L"[Settings]", L"Auto Open Delay (in 10ms) = 15"});
        EXPECT_THROW((void)menus.LoadSettings(), EQxFileError) << "no defaults in place of a file that is there";
    }
}

// ---- Reading: what cannot be read exactly is not written back ----

TEST_F(MenusFileSafety, TextThatIsNotReadExactlyStaysAsItIsUntilTheUserSaves) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        // "工具" and "记事本" in GBK: in any code page but 936 other characters, in some none.
        {"8-bit GBK text", "[\xB9\xA4\xBE\xDF]\r\n\xBC\xC7\xCA\xC2\xB1\xBE = IS,,notepad.exe\r\n\x81\x40 = S"},
        {"UTF-16 with an odd last byte", qxtest::Utf16Le(L"[Main]\r\nk = IS,,notepad.exe") + "\x41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(BackupPath().c_str());
        qxtest::WriteBytes(FilePath(), c.bytes);
        EXPECT_EQ(menus.LoadMenus(), std::nullopt);
        ASSERT_EQ(menus.MenuCount(), 1) << "the menus are read all the same";
        EXPECT_EQ(ReadBytes(FilePath()), c.bytes);
        menus.SaveMenus();
        EXPECT_EQ(ReadBytes(BackupPath()), c.bytes) << "the user's save converts it, keeping the original";
        EXPECT_EQ(ReadUtf16Lines(FilePath()).size(), menus.Menus(0)->ItemCount() + 1u);
    }
}

// ---- Entries of a later version, and values past the known positions ----

TEST_F(MenusFileSafety, KindsAndValuesThisVersionDoesNotKnowSurviveASave) {
    Load({L"[Tools]", L"x = \"is\",\"\",\"notepad.exe\"", L"Editor = \"IS\",\"\",\"notepad.exe\",\"\",3,\"\",\"later\",7",
          L"Sub = \"IM\",\"\",\"Other\",\"v2\"", L"Line = \"S\",\"\",\"v2\"", L"[Other]", L"k = \"S\""});
    EXPECT_EQ(Describe(menus), (Lines{L"[Tools]", L"  separator 'x'",
                                      L"  shortcut 'Editor' target=notepad.exe params= show=3 dir=",
                                      L"  submenu 'Sub' submenu=Other -> #1", L"  separator 'Line'", L"[Other]",
                                      L"  separator 'k'"}));
    menus.Menus(1)->Name = L"Renamed";
    menus.Menus(0)->Items(3)->Name = L"Renamed line";
    menus.SaveMenus();
    EXPECT_EQ(ReadUtf16Lines(FilePath()),
              (Lines{L"[Tools]", L"x = \"is\",\"\",\"notepad.exe\"",
                     L"Editor = \"IS\",,\"notepad.exe\",\"\",3,\"\",\"later\",7", L"Sub = \"IM\",,\"Renamed\",\"v2\"",
                     L"Renamed line = \"S\",,\"v2\"", L"", L"[Renamed]", L"k = \"S\","}));
}

// A picture that cannot be shown now (a removable drive, a file being replaced) is still the
// entry's: the save keeps naming it, and it shows again once it is there.
TEST_F(MenusFileSafety, APictureThatCannotBeShownStaysNamedThroughASave) {
    Load({L"[Main]", L"Editor = \"IS\",\"Images\\gone.png\",\"notepad.exe\",\"\",3,\"\"",
          L"Unreadable = \"S\",\"Q:\\nowhere\\x.png\""});
    ASSERT_EQ(menus.Menus(0)->Items(0)->Image, nullptr);
    menus.Menus(0)->Name = L"Renamed";
    menus.SaveMenus();
    EXPECT_EQ(ReadUtf16Lines(FilePath()),
              (Lines{L"[Renamed]", L"Editor = \"IS\",\"Images\\gone.png\",\"notepad.exe\",\"\",3,\"\"",
                     L"Unreadable = \"S\",\"Q:\\nowhere\\x.png\""}));
}

// ---- Someone else's version ----

TEST_F(MenusFileSafety, ASaveOverSomeoneElsesVersionKeepsItAsTheBackupAndSaysSo) {
    Load({L"[Main]", L"k = \"S\""});
    TQxMenus other(folders.Root());  // a second dock, or a text editor
    other.LoadMenus();
    other.Menus(0)->Name = L"Theirs";
    EXPECT_EQ(other.SaveMenus(), std::nullopt) << "nobody wrote the file since it was read";
    const std::string theirs = ReadBytes(FilePath());

    menus.Menus(0)->Name = L"Mine";
    std::optional<std::string> notice = menus.SaveMenus();
    ASSERT_TRUE(notice.has_value());
    EXPECT_NE(notice->find(QxMessageOf(FilePath())), std::string::npos) << *notice;
    EXPECT_NE(notice->find(QxMessageOf(BackupPath())), std::string::npos) << *notice;
    EXPECT_EQ(ReadBytes(BackupPath()), theirs);
    EXPECT_EQ(Reloaded().front(), L"[Mine]");

    menus.Menus(0)->Name = L"Mine again";
    EXPECT_EQ(menus.SaveMenus(), std::nullopt) << "told once: the file is ours again";
}

}  // namespace

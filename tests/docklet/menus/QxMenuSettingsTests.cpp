// "QxMenu.ini" and the event sounds: a skin that cannot be loaded leaves the user working
// menus and its message.
#include "QxMenuEngine.h"
#include "QxMenus.h"
#include "QxSoundRecorder.h"
#include "QxMenuSkinFiles.h"
#include "QxTempFiles.h"
#include "QxText.h"
#include "QxWin32.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using qxtest::ReadUtf16Lines;
using qxtest::WriteUtf16Lines;
using Lines = std::vector<std::wstring>;

namespace {

const int kDefaultSkinImageSize = 20;

void ExpectNoWarnings(const TQxLoadWarnings& warnings) { EXPECT_EQ(warnings.SkinError, std::nullopt); }

class Settings : public ::testing::Test {
protected:
    // Writes the default skin before every test, so that a chosen skin that cannot be loaded has
    // something to fall back on; tests that need no default delete it themselves. The last
    // argument is the image size the engine then reports.
    Settings() { qxtest::WriteMenuSkin(folders.Skins() + L"QxSkinMenuAqua.ini", 24, kDefaultSkinImageSize); }
    std::wstring FilePath() const { return folders.Docklet() + L"QxMenu.ini"; }
    // Creates a file of the given name in the docklet folder holding only four bytes; the tests
    // need it only to exist, because a sound counts as available when its file is found at load
    // time.
    void Touch(const std::wstring& name) { qxtest::WriteBytes(folders.Docklet() + name, "RIFF"); }

    qxtest::DockletFolders folders;
    TQxMenus menus{folders.Root()};
};

// No QxMenu.ini at all: every setting takes its default, and loading must not create the file.
TEST_F(Settings, MissingFileMeansDefaultsAndIsNotCreated) {
    ExpectNoWarnings(menus.LoadSettings());
    EXPECT_EQ(menus.SkinFileName, L"QxSkinMenuAqua.ini");
    EXPECT_EQ(menus.Engine().ImageSize, kDefaultSkinImageSize);
    EXPECT_EQ(menus.Engine().SkinFolder, folders.Skins());
    EXPECT_EQ(menus.AutoOpenDelay, 40);
    // The fifth sound, Item Selected, has no default file name; the other four are named after
    // their events.
    const wchar_t* expected[SoundCount] = {L"SoundMenuOpened.wav", L"SoundSubmenuOpened.wav",
                                           L"SoundCommandExecuted.wav", L"SoundCommandFailed.wav", L""};
    for (int s = 0; s < SoundCount; ++s) {
        EXPECT_EQ(menus.SoundFileNames[s], expected[s]);
        // None of the default sound files was created, so none of them is available.
        EXPECT_FALSE(menus.SoundAvailable[s]);
    }
    // GetFileAttributesW returning INVALID_FILE_ATTRIBUTES shows that loading did not write the
    // file.
    EXPECT_EQ(GetFileAttributesW(FilePath().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Settings, ReadsTheFileAndNeverWritesItBack) {
    // This skin's image size is 32 and not the default's 20, so the engine's ImageSize proves that
    // the named skin is the one loaded.
    qxtest::WriteMenuSkin(folders.Skins() + L"皮肤.ini", 24, 32);
    const Lines file = {L"[Settings]", L"Skin File Name = \"皮肤.ini\"", L"Auto Open Delay (in 10ms) = 15",
                        L"[Sounds]", L"Item Selected = \"点击.wav\"", L"Menu Opened = \"\""};
    WriteUtf16Lines(FilePath(), file);
    // Only the Item Selected sound is created, so the other sounds stay unavailable.
    Touch(L"点击.wav");
    ExpectNoWarnings(menus.LoadSettings());
    EXPECT_EQ(menus.SkinFileName, L"皮肤.ini");
    EXPECT_EQ(menus.Engine().ImageSize, 32);
    EXPECT_EQ(menus.AutoOpenDelay, 15);
    EXPECT_EQ(menus.SoundFileNames[SoundItemSelected], L"点击.wav");
    EXPECT_TRUE(menus.SoundAvailable[SoundItemSelected]);
    EXPECT_EQ(menus.SoundFileNames[SoundMenuOpened], L"");
    EXPECT_FALSE(menus.SoundAvailable[SoundMenuOpened]);  // an empty name is the folder itself
    // A key that is absent from [Sounds] keeps its default file name.
    EXPECT_EQ(menus.SoundFileNames[SoundCommandFailed], L"SoundCommandFailed.wav");
    // Comparing line for line shows that the load left the file exactly as it was written.
    EXPECT_EQ(ReadUtf16Lines(FilePath()), file);

    // A delay that is not a number gives no warning, reads as 0 and, like every other value, is
    // not rewritten.
    WriteUtf16Lines(FilePath(), {L"[Settings]", L"Auto Open Delay (in 10ms) = soon"});
    ExpectNoWarnings(menus.LoadSettings());
    EXPECT_EQ(menus.AutoOpenDelay, 0);
    EXPECT_EQ(ReadUtf16Lines(FilePath()), (Lines{L"[Settings]", L"Auto Open Delay (in 10ms) = soon"}));
}

// Seven keys: two under [Settings] and one for each of the five sounds.
TEST_F(Settings, SaveWritesTheSevenKeysAndLoadsBack) {
    qxtest::WriteMenuSkin(folders.Skins() + L"Other.ini", 24, 16);
    // The extra key and the [Mine] section are not in the expected output, so the save writes only
    // the known keys.
    WriteUtf16Lines(FilePath(), {L"[Settings]", L"Extra = 1", L"[Mine]", L"k = v"});
    menus.SkinFileName = L"Other.ini";
    menus.AutoOpenDelay = -1;
    // A comma inside a name stays within its quotes, and an empty name is written as "".
    const wchar_t* sounds[SoundCount] = {L"a.wav", L"b, c.wav", L"", L"d.wav", L"选择.wav"};
    for (int s = 0; s < SoundCount; ++s) menus.SoundFileNames[s] = sounds[s];
    menus.SaveSettings();
    EXPECT_EQ(ReadUtf16Lines(FilePath()), (Lines{
                                              L"[Settings]",
                                              L"Skin File Name = \"Other.ini\"",
                                              L"Auto Open Delay (in 10ms) = 4294967295",
                                              L"",
                                              L"[Sounds]",
                                              L"Menu Opened = \"a.wav\"",
                                              L"Submenu Opened = \"b, c.wav\"",
                                              L"Command Executed = \"\"",
                                              L"Command Failed = \"d.wav\"",
                                              L"Item Selected = \"选择.wav\"",
                                          }));
    // A fresh instance shows that the values come from the file and not from memory.
    TQxMenus reloaded(folders.Root());
    ExpectNoWarnings(reloaded.LoadSettings());
    EXPECT_EQ(reloaded.SkinFileName, L"Other.ini");
    EXPECT_EQ(reloaded.Engine().ImageSize, 16);
    EXPECT_EQ(reloaded.AutoOpenDelay, -1);
    for (int s = 0; s < SoundCount; ++s) EXPECT_EQ(reloaded.SoundFileNames[s], sounds[s]);
}

// A skin that cannot be loaded: the default stands in when it can, the rest of the
// settings are read, and the named skin's message, naming the file at fault, is raised once
// everything is loaded.
TEST_F(Settings, SkinThatCannotBeLoaded) {
    struct Case {
        const char* what;
        std::wstring skin;
        bool defaultExists;
        int imageSize;       // of the engine afterwards; 0 for no look
        // Every message must contain this path; for a skin whose picture was deleted, that is the
        // picture's path rather than the skin's.
        std::wstring names;  // the file the message names
    };
    const std::wstring skins = folders.Skins();
    qxtest::WriteMenuSkin(skins + L"Flat.ini", 0, 40);  // rows of no height
    qxtest::WriteMenuSkin(skins + L"Pictureless.ini", 24, 28);
    // The skin file stays but its picture goes, so the skin is found yet cannot be loaded.
    DeleteFileW(qxtest::SkinPicturePath(skins + L"Pictureless.ini").c_str());
    const Case cases[] = {
        {"missing, the default stands in", L"Missing.ini", true, kDefaultSkinImageSize, skins + L"Missing.ini"},
        {"broken, the default stands in", L"Flat.ini", true, kDefaultSkinImageSize, skins + L"Flat.ini"},
        {"its picture deleted, the default stands in", L"Pictureless.ini", true, kDefaultSkinImageSize,
         qxtest::SkinPicturePath(skins + L"Pictureless.ini")},
        {"missing without a default", L"Missing.ini", false, 0, skins + L"Missing.ini"},
        {"the default itself is missing", L"QxSkinMenuAqua.ini", false, 0, skins + L"QxSkinMenuAqua.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.defaultExists) DeleteFileW((skins + L"QxSkinMenuAqua.ini").c_str());
        WriteUtf16Lines(FilePath(), {L"[Settings]", L"Skin File Name = \"" + c.skin + L"\"",
                                     L"Auto Open Delay (in 10ms) = 15", L"[Sounds]", L"Menu Opened = \"open.wav\""});
        Touch(L"open.wav");
        // A new instance for every case, so that no engine state carries over from the case
        // before.
        TQxMenus fresh(folders.Root());
        std::optional<std::string> error = fresh.LoadSettings().SkinError;
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(QxMessageOf(c.names)), std::string::npos) << *error;
        // A missing file, or any case without a default, gives exactly "No such skin: " followed
        // by the path; a broken skin is only required to name its file.
        if (c.skin == L"Missing.ini" || !c.defaultExists) {
            EXPECT_EQ(*error, "No such skin: " + QxMessageOf(c.names));
        }
        EXPECT_EQ(fresh.SkinFileName, c.skin);  // the user's choice is kept
        // The default's size when the default stood in, and 0 when neither skin could be loaded.
        EXPECT_EQ(fresh.Engine().ImageSize, c.imageSize);
        EXPECT_EQ(fresh.AutoOpenDelay, 15);
        // The sound is still found, showing that the rest of the settings load after the skin
        // fails.
        EXPECT_TRUE(fresh.SoundAvailable[SoundMenuOpened]);
        if (!c.defaultExists) qxtest::WriteMenuSkin(skins + L"QxSkinMenuAqua.ini", 24, kDefaultSkinImageSize);
    }
}

// LoadConfiguration reports the skin error but still reads QxMenus.ini and falls back to the
// default skin.
TEST_F(Settings, ConfigurationLoadsTheMenusDespiteTheSkin) {
    WriteUtf16Lines(FilePath(), {L"[Settings]", L"Skin File Name = \"Missing.ini\""});
    WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", {L"[Main]", L"a = \"S\"", L"[Other]"});
    EXPECT_EQ(menus.LoadConfiguration().SkinError, "No such skin: " + QxMessageOf(folders.Skins() + L"Missing.ini"));
    // [Main] and [Other] both count, even though [Other] has no entries.
    EXPECT_EQ(menus.MenuCount(), 2);
    EXPECT_EQ(menus.Engine().ImageSize, kDefaultSkinImageSize);
}

// ---------------------------------------------------------------------------------------
// Sounds, watched where they are handed to the system

class Sounds : public Settings {
protected:
    // Plays every event in turn and returns the paths handed to the system, in event order; an
    // event whose sound was unavailable at the last load makes no call, so only available sounds
    // appear.
    std::vector<std::wstring> PlayAll() {
        sounds.Clear();
        menus.PlayMenuOpened();
        menus.PlaySubmenuOpened();
        menus.PlayCommandExecuted();
        menus.PlayCommandFailed();
        menus.PlayItemSelected();
        std::vector<std::wstring> paths;
        for (const auto& sound : sounds.Calls()) {
            EXPECT_EQ(sound.flags, static_cast<DWORD>(SND_FILENAME | SND_NODEFAULT));  // synchronous, never the beep
            EXPECT_EQ(sound.module, nullptr);
            // Strips the docklet folder prefix, which assumes that every recorded path starts with
            // it.
            paths.push_back(sound.path.substr(folders.Docklet().size()));
        }
        return paths;
    }
    qxtest::SoundRecorder sounds;
};

TEST_F(Sounds, EachPlaysItsFileWhenItWasThereAtTheLastLoad) {
    // If the recorder could not hook the system call, nothing would be recorded and the
    // expectations below would mean nothing.
    ASSERT_TRUE(sounds.Patched());
    Touch(L"SoundMenuOpened.wav");
    Touch(L"SoundCommandFailed.wav");
    ExpectNoWarnings(menus.LoadSettings());
    EXPECT_EQ(PlayAll(), (std::vector<std::wstring>{L"SoundMenuOpened.wav", L"SoundCommandFailed.wav"}));

    // Files are looked for at load time only.
    Touch(L"SoundSubmenuOpened.wav");
    DeleteFileW((folders.Docklet() + L"SoundMenuOpened.wav").c_str());
    // The deleted file is still played and the new one is not, because availability is decided
    // only by LoadSettings.
    EXPECT_EQ(PlayAll(), (std::vector<std::wstring>{L"SoundMenuOpened.wav", L"SoundCommandFailed.wav"}));
    ExpectNoWarnings(menus.LoadSettings());
    EXPECT_EQ(PlayAll(), (std::vector<std::wstring>{L"SoundSubmenuOpened.wav", L"SoundCommandFailed.wav"}));

    // Item Selected plays once it names a file that exists, whatever its name's script.
    WriteUtf16Lines(FilePath(), {L"[Sounds]", L"Item Selected = \"选择 ε.wav\"", L"Command Failed = \"\""});
    Touch(L"选择 ε.wav");
    ExpectNoWarnings(menus.LoadSettings());
    EXPECT_EQ(PlayAll(), (std::vector<std::wstring>{L"SoundSubmenuOpened.wav", L"选择 ε.wav"}));
}

}  // namespace

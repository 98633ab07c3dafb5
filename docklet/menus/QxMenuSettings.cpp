// "QxMenu.ini": the skin, the hover delay and the five event sounds, as the file holds them.
#include "QxMenus.h"

#include "QxIni.h"

namespace {

// Read and written under the same section and key names, so a file this writes reads back into the
// same values.
const wchar_t* const kSettingsSection = L"Settings";
const wchar_t* const kSkinKey = L"Skin File Name";
const wchar_t* const kDefaultSkin = QxDefaultSkinFileName;
const wchar_t* const kDelayKey = L"Auto Open Delay (in 10ms)";
// Kept as text like every value of the file and counted in 10 ms ticks, so 40 is 400 ms.
const wchar_t* const kDefaultDelay = L"40";

const wchar_t* const kSoundsSection = L"Sounds";
struct TSoundKey {
    const wchar_t* key;
    const wchar_t* defaultFile;
};
// Indexed by TQxSound, so this order must match SoundFileNames and the enum.
const TSoundKey kSoundKeys[SoundCount] = {
    {L"Menu Opened", L"SoundMenuOpened.wav"},
    {L"Submenu Opened", L"SoundSubmenuOpened.wav"},
    {L"Command Executed", L"SoundCommandExecuted.wav"},
    {L"Command Failed", L"SoundCommandFailed.wav"},
    {L"Item Selected", L""},
};

}  // namespace

void TQxMenus::ReadSettingsFile(const std::optional<std::string>& bytes) {
    TQxIni ini;
    // Without bytes (no file) the ini stays empty, and each FirstValue below gives its default.
    if (bytes) ini.LoadFromBytes(*bytes);
    TQxIniSection* settings = ini.Section(kSettingsSection);
    SkinFileName = settings->Key(kSkinKey)->FirstValue(kDefaultSkin)->Unquoted();
    AutoOpenDelay = settings->Key(kDelayKey)->FirstValue(kDefaultDelay)->AsInt64();
    TQxIniSection* sounds = ini.Section(kSoundsSection);
    for (int s = 0; s < SoundCount; ++s)
        SoundFileNames[s] = sounds->Key(kSoundKeys[s].key)->FirstValue(kSoundKeys[s].defaultFile)->Unquoted();
}

// Builds a fresh ini from the fields alone, so keys in the file that this does not name are not
// written back.
std::string TQxMenus::SettingsFileBytes() const {
    TQxIni ini;
    TQxIniSection* settings = ini.Section(kSettingsSection);
    settings->Key(kSkinKey)->FirstValue(kDefaultSkin)->SetQuoted(SkinFileName);
    settings->Key(kDelayKey)->FirstValue(kDefaultDelay)->SetInt64(AutoOpenDelay);
    TQxIniSection* sounds = ini.Section(kSoundsSection);
    for (int s = 0; s < SoundCount; ++s)
        sounds->Key(kSoundKeys[s].key)->FirstValue(kSoundKeys[s].defaultFile)->SetQuoted(SoundFileNames[s]);
    return ini.SaveToBytes();
}

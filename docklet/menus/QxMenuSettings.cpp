// "QxMenu.ini": the skin, the hover delay and the five event sounds.
#include "QxMenus.h"

#include "QxIni.h"
#include "QxMenuEngine.h"
#include "QxWin32.h"

#include <exception>

namespace {

const wchar_t* const kSkinsFolder = L"SKINS\\";

const wchar_t* const kSettingsSection = L"Settings";
const wchar_t* const kSkinKey = L"Skin File Name";
const wchar_t* const kDefaultSkin = L"QxSkinMenuAqua.ini";
const wchar_t* const kDelayKey = L"Auto Open Delay (in 10ms)";
const wchar_t* const kDefaultDelay = L"40";

const wchar_t* const kSoundsSection = L"Sounds";
struct TSoundKey {
    const wchar_t* key;
    const wchar_t* defaultFile;
};
const TSoundKey kSoundKeys[SoundCount] = {
    {L"Menu Opened", L"SoundMenuOpened.wav"},
    {L"Submenu Opened", L"SoundSubmenuOpened.wav"},
    {L"Command Executed", L"SoundCommandExecuted.wav"},
    {L"Command Failed", L"SoundCommandFailed.wav"},
    {L"Item Selected", L""},
};

}  // namespace

TQxLoadWarnings TQxMenus::LoadSettings() {
    TQxIni ini;
    if (std::optional<std::string> bytes = settingsFile_.Read()) ini.LoadFromBytes(*bytes);
    TQxIniSection* settings = ini.Section(kSettingsSection);
    SkinFileName = settings->Key(kSkinKey)->FirstValue(kDefaultSkin)->Unquoted();
    TQxLoadWarnings warnings;
    warnings.SkinError = LoadSkinOrFallback();
    AutoOpenDelay = settings->Key(kDelayKey)->FirstValue(kDefaultDelay)->AsInt64();
    TQxIniSection* sounds = ini.Section(kSoundsSection);
    for (int s = 0; s < SoundCount; ++s) {
        SoundFileNames[s] = sounds->Key(kSoundKeys[s].key)->FirstValue(kSoundKeys[s].defaultFile)->Unquoted();
        // An empty name would name the folder itself.
        SoundAvailable[s] = !SoundFileNames[s].empty() && FileExists(dockletFolder_ + SoundFileNames[s]);
    }
    return warnings;
}

// A skin that cannot be loaded must not take the menus with it: the default skin stands in
// when it is another file and loads, else the menus are shown without a look.
std::optional<std::string> TQxMenus::LoadSkinOrFallback() {
    const std::wstring skins = dockletFolder_ + kSkinsFolder;
    std::string failure;
    try {
        engine_->LoadSkin(skins + SkinFileName);
        return std::nullopt;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (SkinFileName == kDefaultSkin || !FileExists(skins + kDefaultSkin)) return failure;
    try {
        engine_->LoadSkin(skins + kDefaultSkin);
    } catch (const std::exception&) {
        // The engine is left empty; the named skin's message is the one the user needs.
    }
    return failure;
}

void TQxMenus::SaveSettings() {
    TQxIni ini;
    TQxIniSection* settings = ini.Section(kSettingsSection);
    settings->Key(kSkinKey)->FirstValue(kDefaultSkin)->SetQuoted(SkinFileName);
    settings->Key(kDelayKey)->FirstValue(kDefaultDelay)->SetInt64(AutoOpenDelay);
    TQxIniSection* sounds = ini.Section(kSoundsSection);
    for (int s = 0; s < SoundCount; ++s)
        sounds->Key(kSoundKeys[s].key)->FirstValue(kSoundKeys[s].defaultFile)->SetQuoted(SoundFileNames[s]);
    settingsFile_.Write(ini.SaveToBytes());
}

// Synchronous, as the menus expect; a file that exists but cannot be played stays silent
// rather than sounding the system's default beep at every hover.
void TQxMenus::PlaySound(const std::wstring& fileName) const {
    ::PlaySoundW((dockletFolder_ + fileName).c_str(), nullptr, SND_FILENAME | SND_NODEFAULT);
}

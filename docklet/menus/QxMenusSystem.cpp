// What the menus configuration asks of the system: its two files, the skin, the sounds, the
// paths relative to the docklet folder and the shell's icons of folder listings.
#include "QxMenus.h"

#include "QxFolderIcons.h"
#include "QxFolderSnapshots.h"
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxText.h"
#include "QxWin32.h"

#include <shlwapi.h>

#include <exception>

namespace {

const wchar_t* const kMenusFileName = L"QxMenus.ini";
const wchar_t* const kSettingsFileName = L"QxMenu.ini";
const wchar_t* const kSkinsFolder = L"SKINS\\";
// Folders whose last reading is kept while they do not change.
const size_t kRememberedFolders = 16;

}  // namespace

TQxMenus::TQxMenus(const std::wstring& rootFolder)
    : dockletFolder_(rootFolder + L"\\Docklets\\QxMenu\\"),
      menusFile_(dockletFolder_ + kMenusFileName),
      settingsFile_(dockletFolder_ + kSettingsFileName),
      engine_(std::make_unique<TQxMenuEngine>()),
      folderIcons_(std::make_unique<TQxFolderIcons>(*this)),
      folderSnapshots_(std::make_unique<TQxFolderSnapshots>(kRememberedFolders)) {}

// The icon worker stops before anything it was asked about goes.
TQxMenus::~TQxMenus() {
    folderIcons_->Shutdown();
    ClearMenus();
}

std::wstring TQxMenus::ResolvePath(const std::wstring& path) const {
    if (path.empty() || !PathIsRelativeW(path.c_str())) return path;
    return dockletFolder_ + path;
}

void TQxMenus::ClearMenus() {
    menus_.Clear();
    folderIcons_->Forget();
    images_.Clear();
}

void TQxMenus::CancelIconLookups(const TQxMenu& menu) { folderIcons_->Cancel(menu); }

TQxLoadWarnings TQxMenus::LoadConfiguration() {
    TQxLoadWarnings warnings = LoadSettings();
    warnings.MenusWriteError = LoadMenus();
    return warnings;
}

TQxSaveReport TQxMenus::SaveConfiguration() {
    TQxSaveReport report;
    try {
        SaveSettings();
    } catch (const EQxFileError& error) {
        report.Errors.push_back(error.what());
    }
    try {
        if (std::optional<std::string> notice = SaveMenus()) report.Notices.push_back(*notice);
    } catch (const EQxFileError& error) {
        report.Errors.push_back(error.what());
    }
    UnsavedChanges = !report.Saved();
    return report;
}

// ---------------------------------------------------------------------------------------
// "QxMenus.ini"

std::optional<std::string> TQxMenus::LoadMenus() {
    std::optional<std::string> canonical = ReadMenusFile(menusFile_.Read());
    if (!canonical) return std::nullopt;
    try {
        menusFile_.Write(*canonical);
    } catch (const EQxFileError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

std::optional<std::string> TQxMenus::SaveMenus() {
    if (!menusFile_.Write(MenusFileBytes()).KeptOtherVersion) return std::nullopt;
    return "\"" + qx::Narrow(menusFile_.Path()) + "\" had been changed by another program since Qx Menu read it. " +
           "Your menus are saved in it; the other version is kept as \"" + qx::Narrow(menusFile_.BackupPath()) + "\".";
}

// ---------------------------------------------------------------------------------------
// "QxMenu.ini"

TQxLoadWarnings TQxMenus::LoadSettings() {
    ReadSettingsFile(settingsFile_.Read());
    TQxLoadWarnings warnings;
    warnings.SkinError = LoadSkinOrFallback();
    for (int s = 0; s < SoundCount; ++s) {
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
    if (SkinFileName == QxDefaultSkinFileName || !FileExists(skins + QxDefaultSkinFileName)) return failure;
    try {
        engine_->LoadSkin(skins + QxDefaultSkinFileName);
    } catch (const std::exception&) {
        // The engine is left empty; the named skin's message is the one the user needs.
    }
    return failure;
}

void TQxMenus::SaveSettings() { settingsFile_.Write(SettingsFileBytes()); }

// Synchronous, as the menus expect; a file that exists but cannot be played stays silent
// rather than sounding the system's default beep at every hover.
void TQxMenus::PlaySound(const std::wstring& fileName) const {
    ::PlaySoundW((dockletFolder_ + fileName).c_str(), nullptr, SND_FILENAME | SND_NODEFAULT);
}

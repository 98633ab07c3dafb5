// What the menus configuration asks of the system: its two files, the skin, the sounds, the
// paths relative to the docklet folder and the shell's icons of folder listings.
#include "QxMenus.h"

#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxText.h"
#include "QxTexts.h"
#include "QxWin32.h"

#include <shlwapi.h>

#include <exception>

namespace {

const wchar_t* const kMenusFileName = L"QxMenus.ini";
const wchar_t* const kSettingsFileName = L"QxMenu.ini";
const wchar_t* const kSkinsFolder = L"SKINS\\";

}  // namespace

TQxMenus::TQxMenus(const std::wstring& rootFolder)
    : dockletFolder_(rootFolder + L"\\Docklets\\QxMenu\\"),
      menusFile_(dockletFolder_ + kMenusFileName),
      settingsFile_(dockletFolder_ + kSettingsFileName),
      engine_(std::make_unique<TQxMenuEngine>()) {}

TQxMenus::~TQxMenus() { ClearMenus(); }

std::wstring TQxMenus::ResolvePath(const std::wstring& path) const {
    if (path.empty() || !PathIsRelativeW(path.c_str())) return path;
    return dockletFolder_ + path;
}

void TQxMenus::ClearMenus() {
    menus_.Clear();
    if (observer_) observer_->ImagesGoing();
    images_.Clear();
}


TQxLoadWarnings TQxMenus::LoadConfiguration() {
    TQxLoadWarnings warnings = LoadSettings();
    warnings.MenusWriteError = LoadMenus();
    return warnings;
}

TQxSaveReport TQxMenus::SaveConfiguration() {
    TQxSaveReport report;
    for (auto save : {&TQxMenus::SaveSettings, &TQxMenus::SaveMenus}) {
        try {
            if (std::optional<std::string> notice = (this->*save)()) report.Notices.push_back(*notice);
            report.MenusWritten = save == &TQxMenus::SaveMenus;
        } catch (const EQxFileError& error) {
            report.Errors.push_back(error.what());
        }
    }
    UnsavedChanges = !report.Saved();
    return report;
}

std::vector<std::wstring> TQxMenus::FilesChangedOnDisk() {
    std::vector<std::wstring> changed;
    for (TQxUserFile* file : {&menusFile_, &settingsFile_})
        if (file->ChangedOnDisk()) changed.push_back(file->Path());
    return changed;
}

void TQxMenus::ReloadChangedFiles() {
    if (UnsavedChanges || FilesChangedOnDisk().empty()) return;
    try {
        (void)LoadConfiguration();
    } catch (const EQxFileError&) {
        // Held open by the editor that writes it, perhaps: the next opening reads it.
    }
}

TQxLoadWarnings TQxMenus::KeepFilesVersions() {
    std::pair<TQxUserFile*, std::string> versions[] = {{&settingsFile_, SettingsFileBytes()}, {&menusFile_, MenusFileBytes()}};
    for (auto& [file, edited] : versions) {
        std::optional<std::string> theirs = ReadWholeFile(file->Path());
        if (!theirs) {
            // Removed: the edited version is kept where its backup would be.
            WriteWholeFile(BackupPathOf(file->Path()), edited);
            continue;
        }
        if (*theirs == edited) continue;
        // Two safe writes: the edited version goes in, putting theirs in the backup, and
        // theirs comes back, putting the edited one there. The file always holds one of them.
        WriteWholeFile(file->Path(), edited);
        WriteWholeFile(file->Path(), *theirs);
    }
    UnsavedChanges = false;
    return LoadConfiguration();
}

std::optional<std::string> TQxMenus::TakeMoveNotice() {
    std::optional<std::wstring> menus = menusFile_.TakeMove();
    std::optional<std::wstring> settings = settingsFile_.TakeMove();
    // The message names both files: the second to move needs no message of its own.
    if ((!menus && !settings) || moveTold_) return std::nullopt;
    moveTold_ = true;
    return QxMessage(QX_TEXT_FILES_MOVED, {dockletFolder_, menus ? *menus : *settings});
}

// What the user should know of a write besides its success.
std::optional<std::string> TQxMenus::WriteNotice(TQxUserFile& file, const std::string& bytes) {
    TQxUserFile::TWriteResult written = file.Write(bytes);
    std::string notice;
    auto add = [&notice](const std::string& part) { notice += (notice.empty() ? "" : "\n\n") + part; };
    if (written.KeptOtherVersion)
        add(QxMessage(QX_TEXT_CHANGED_BY_ANOTHER_PROGRAM, {file.Path(), file.BackupPath()}));
    if (written.BackupProblem) add(*written.BackupProblem);
    if (std::optional<std::string> moved = TakeMoveNotice()) add(*moved);
    if (notice.empty()) return std::nullopt;
    return notice;
}

// ---------------------------------------------------------------------------------------
// "QxMenus.ini"

std::optional<std::string> TQxMenus::LoadMenus() {
    std::optional<std::string> canonical = ReadMenusFile(menusFile_.Read());
    if (!canonical) return std::nullopt;
    try {
        menusFile_.WriteInPlace(*canonical);
    } catch (const EQxAccessDeniedError&) {
        // Not the user's folder to write: the file stays as it is until the user saves.
    } catch (const EQxFileError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

std::optional<std::string> TQxMenus::SaveMenus() { return WriteNotice(menusFile_, MenusFileBytes()); }

// ---------------------------------------------------------------------------------------
// "QxMenu.ini"

TQxLoadWarnings TQxMenus::LoadSettings() {
    ReadSettingsFile(settingsFile_.Read());
    return ApplySettings();
}

TQxLoadWarnings TQxMenus::ApplySettings() {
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

std::optional<std::string> TQxMenus::SaveSettings() { return WriteNotice(settingsFile_, SettingsFileBytes()); }

// Synchronous, as the menus expect; a file that exists but cannot be played stays silent
// rather than sounding the system's default beep at every hover.
void TQxMenus::PlaySound(const std::wstring& fileName) const {
    ::PlaySoundW((dockletFolder_ + fileName).c_str(), nullptr, SND_FILENAME | SND_NODEFAULT);
}

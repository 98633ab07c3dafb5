#pragma once
// The general settings dialog: the skin, the hover delay and the five event sounds of the one
// live configuration. Every change is put to use at once in memory, and "QxMenu.ini" is
// written once, when the dialog closes (or the session ends); there is nothing to confirm. A skin name that names no skin file is not used: the line beside the
// field says so, and the skin in use (and in the file) stays the last one that was found.
// A file that cannot be written is said in a box as the dialog closes; the settings stay in
// memory, marked unsaved, and the next save of the configuration tries again. A version
// another program wrote meanwhile is kept as the backup, and the box says so.
#include "QxControls.h"
#include "QxDialog.h"
#include "QxMenus.h"

#include <optional>
#include <string>

class TQxSetupIcon;

class TGeneralSetupForm : public TQxDialog {
public:
    static constexpr int ClientWidth = 298;
    static constexpr int ClientHeight = 400;
    // The delay list: line i is the setting i (ticks of 10 ms); 100 is "1 s", 101 empty.
    static constexpr int DelayLineCount = 102;

    explicit TGeneralSetupForm(TQxMenus& menus);

    // Runs the dialog modally over `owner` (the icon-and-menus dialog).
    void Execute(TQxSetupIcon& plugin, HWND owner);

    // Fills the controls from the configuration, with Updating set.
    void LoadControls();
    // Takes every field into the configuration and puts it to use. The delay is taken only
    // once the user has picked a line: a value the list does not hold stays.
    void AnyDataChange();

protected:
    void CreateControls() override;
    void Shown() override;
    HBRUSH ControlColors(HWND control, HDC dc) override;
    bool QueryClose() override;
    void SessionEnding() override;

private:
    // SaveSettings (what the user should know in `notice`); false, with the reason on the
    // status line, when the file was not written.
    bool WriteSettings(std::optional<std::string>& notice);
    void ShowStatus(const std::wstring& skinProblem);
    void CreateSoundRow(int sound, int top);
    void SelectSkinClick();
    void SelectSoundClick(int sound);
    // The open-file dialog over this one; the chosen file's name without its folder.
    std::optional<std::wstring> PickFileName(const std::wstring& folder, const std::wstring& fileName,
                                             const wchar_t* filter);
    std::wstring SkinsFolder() const;
    // Empty when the field names a skin file; else why the name is not used.
    std::wstring SkinProblem(const std::wstring& typed) const;

    TQxMenus& menus_;
    TQxSetupIcon* plugin_ = nullptr;
    bool updating_ = false;
    bool changed_ = false;     // settings in memory that the file does not hold yet
    std::wstring writeError_;  // why the last write failed; empty once one succeeds

    TQxLabel labelSkin_;
    TQxEdit skin_;
    TQxButton selectSkin_;
    TQxLabel skinStatus_;
    TQxLabel labelAutoOpenDelay_;
    TQxComboBox autoOpenDelay_;
    TQxLabel soundLabels_[SoundCount];
    TQxEdit sounds_[SoundCount];
    TQxButton soundButtons_[SoundCount];
    TQxButton close_;
};

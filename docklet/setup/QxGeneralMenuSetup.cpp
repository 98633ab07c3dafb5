/*
 * Runs the general settings dialog: the skin name, the auto-open delay and one file name per
 * sound. CreateControls builds the rows and ties each edit and list change to AnyDataChange. Shown
 * fills them through LoadControls with updating_ set, so the fill itself changes nothing. Each
 * later change copies every field into menus_, applies it at once and sets changed_. QueryClose
 * and SessionEnding then write the file once through WriteSettings, whose error takes the status
 * line ahead of any skin problem.
 */
#include "QxGeneralMenuSetup.h"

#include "QxError.h"
#include "QxFilePicker.h"
#include "QxSetupControlIds.h"
#include "QxText.h"
#include "QxTexts.h"
#include "QxWin32.h"

#include <commdlg.h>

namespace {

// Indexed by sound, like sounds_, soundLabels_ and soundButtons_.
const wchar_t* const kSoundCaptions[SoundCount] = {
    L"声音:打开菜单:", L"声音:打开子菜单:", L"声音:执行命令 :", L"声音:命令失败:", L"声音:选择项目:",
};
// Pairs of description and pattern; the literal's own terminator follows the last "\0" and forms
// the empty string that ends the list.
const wchar_t kSkinFilter[] = L"Skin ini files\0*.ini\0All files\0*.*\0";
const wchar_t kSoundFilter[] = L"WAV Files\0*.wav\0All files\0*.*\0";

// "0 ms" to "990 ms", "1 s", and an empty line.
std::wstring DelayLine(int line) {
    if (line < 100) return std::to_wstring(line * 10) + L" ms";
    return line == 100 ? L"1 s" : L"";
}

std::wstring FileNamePart(const std::wstring& path) {
    // "C:\Skins\blue.ini" gives "blue.ini", and "C:blue.ini" gives "blue.ini" through the colon; a
    // name without a separator comes back whole.
    size_t slash = path.find_last_of(L"\\/:");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

TGeneralSetupForm::TGeneralSetupForm(TQxMenus& menus) : TQxDialog(L"Qx Menu", ClientWidth, ClientHeight), menus_(menus) {}

void TGeneralSetupForm::Execute(TQxSetupIcon& plugin, HWND owner) {
    plugin_ = &plugin;
    updating_ = false;
    writeError_.clear();
    changed_ = false;
    ShowModal(owner);
}

// ---- Creation ----

void TGeneralSetupForm::CreateControls() {
    CentreOnScreen();
    HWND dialog = Handle();
    HFONT font = Font();
    labelSkin_.Create(dialog, IdLabelSkin, L"皮肤:", QxBounds(12, 10, 274, 16), font);
    skin_.Create(dialog, IdSkin, QxBounds(12, 28, 240, 22), font);
    selectSkin_.Create(dialog, IdSelectSkin, L"...", QxBounds(258, 28, 28, 22), font);
    skinStatus_.Create(dialog, IdSkinStatus, L"", QxBounds(12, 52, 274, 16), font, false, SS_PATHELLIPSIS);
    labelAutoOpenDelay_.Create(dialog, IdLabelAutoOpenDelay, L"自动打开延时:", QxBounds(12, 72, 274, 16), font);
    autoOpenDelay_.Create(dialog, IdAutoOpenDelay, QxBounds(12, 90, 274, 22), font, 300);
    for (int line = 0; line < DelayLineCount; ++line) autoOpenDelay_.Add(DelayLine(line));
    // Rows stand 46 pixels apart from 120: the fifth row's edit (sound 4) ends at 304 + 18 + 22 =
    // 344, above the close button at 364.
    for (int sound = 0; sound < SoundCount; ++sound) CreateSoundRow(sound, 120 + sound * 46);
    close_.Create(dialog, IDOK, L"关闭", QxBounds(206, 364, 80, 26), font, true);

    OnCommand(IdSkin, EN_CHANGE, [this] { AnyDataChange(); });
    OnCommand(IdSelectSkin, BN_CLICKED, [this] { SelectSkinClick(); });
    OnCommand(IdAutoOpenDelay, CBN_SELCHANGE, [this] { AnyDataChange(); });
}

void TGeneralSetupForm::CreateSoundRow(int sound, int top) {
    HWND dialog = Handle();
    HFONT font = Font();
    soundLabels_[sound].Create(dialog, IdFirstSoundLabel + sound, kSoundCaptions[sound], QxBounds(12, top, 274, 16), font);
    sounds_[sound].Create(dialog, IdFirstSoundEdit + sound, QxBounds(12, top + 18, 240, 22), font);
    soundButtons_[sound].Create(dialog, IdFirstSoundButton + sound, L"...", QxBounds(258, top + 18, 28, 22), font);
    OnCommand(IdFirstSoundEdit + sound, EN_CHANGE, [this] { AnyDataChange(); });
    // `sound` is captured by value, so each button opens the picker for its own row.
    OnCommand(IdFirstSoundButton + sound, BN_CLICKED, [this, sound] { SelectSoundClick(sound); });
}

void TGeneralSetupForm::Shown() {
    LoadControls();
    skin_.Focus();
}

HBRUSH TGeneralSetupForm::ControlColors(HWND control, HDC dc) {
    // Only the status line is coloured: red text on the button face.
    if (control != skinStatus_.Handle()) return nullptr;
    SetTextColor(dc, RGB(192, 0, 0));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

// ---- The settings ----

void TGeneralSetupForm::LoadControls() {
    TQxUpdatingScope updating(updating_);
    int delay = menus_.AutoOpenDelay;
    // A stored delay outside 0 to 101 shows no line, and AnyDataChange then leaves it as it is.
    autoOpenDelay_.SetItemIndex(delay >= 0 && delay < DelayLineCount ? delay : -1);
    skin_.SetText(menus_.SkinFileName);
    ShowStatus(SkinProblem(menus_.SkinFileName));
    for (int sound = 0; sound < SoundCount; ++sound) sounds_[sound].SetText(menus_.SoundFileNames[sound]);
}

void TGeneralSetupForm::AnyDataChange() {
    if (updating_) return;
    if (autoOpenDelay_.ItemIndex() >= 0) menus_.AutoOpenDelay = autoOpenDelay_.ItemIndex();
    for (int sound = 0; sound < SoundCount; ++sound) menus_.SoundFileNames[sound] = sounds_[sound].Text();
    // While the name is being typed it names no file most of the time: the skin in use, and
    // the one the file keeps, stay the last that was found.
    std::wstring typed = skin_.Text();
    // A name is taken only when SKINS holds that file.
    std::wstring problem = SkinProblem(typed);
    if (problem.empty()) menus_.SkinFileName = typed;
    changed_ = true;
    TQxLoadWarnings warnings = menus_.ApplySettings();
    // The file exists but could not be used: the reason ApplySettings gives goes on the status
    // line.
    if (problem.empty() && warnings.SkinError) problem = QxMessageText(warnings.SkinError->c_str());
    ShowStatus(problem);
}

// The file is written once, as the dialog closes: what the user sees in between is the
// settings in memory, which the menus show at once.
bool TGeneralSetupForm::QueryClose() {
    // Nothing changed: the dialog closes without writing.
    if (!changed_) return true;
    std::optional<std::string> notice;
    if (WriteSettings(notice)) {
        if (notice) QxDialogMessage(Handle(), QxMessageText(notice->c_str()), MB_OK | MB_ICONINFORMATION);
        return true;
    }
    QxDialogMessage(Handle(), writeError_ + L"\n\n" + QxText(QX_TEXT_SETTINGS_NOT_SAVED), MB_OK | MB_ICONERROR);
    // The dialog closes even so; WriteSettings has marked the settings unsaved, so the setup
    // dialog's next save writes them again.
    return true;
}

bool TGeneralSetupForm::WriteSettings(std::optional<std::string>& notice) {
    try {
        notice = menus_.SaveSettings();
        writeError_.clear();
        changed_ = false;
        return true;
    } catch (const EQxFileError& error) {
        // Only file errors are caught here; any other exception leaves the method.
        menus_.UnsavedChanges = true;
        writeError_ = QxMessageText(error.what());
    }
    // writeError_ is set, so ShowStatus puts it on the status line whatever the skin problem is.
    ShowStatus(std::wstring());
    return false;
}

void TGeneralSetupForm::ShowStatus(const std::wstring& skinProblem) {
    skinStatus_.SetText(writeError_.empty() ? skinProblem : writeError_);
}

// No box may hold up the end of the session: what cannot be written stays marked unsaved.
void TGeneralSetupForm::SessionEnding() {
    std::optional<std::string> ignored;
    // Once a write succeeds, writeError_ is empty and the status line goes back to the skin's
    // problem, if any.
    if (changed_ && WriteSettings(ignored)) ShowStatus(SkinProblem(menus_.SkinFileName));
}

std::wstring TGeneralSetupForm::SkinsFolder() const { return menus_.DockletFolder() + L"SKINS\\"; }

std::wstring TGeneralSetupForm::SkinProblem(const std::wstring& typed) const {
    // "blue.ini" becomes DockletFolder() + "SKINS\blue.ini".
    std::wstring path = SkinsFolder() + typed;
    return FileExists(path) ? std::wstring() : QxText(QX_TEXT_NO_SUCH_SKIN_STATUS, {path});
}

// ---- Pickers ----

void TGeneralSetupForm::SelectSkinClick() {
    // Only the file name is kept, so a skin picked outside SKINS is looked for in SKINS, and
    // SkinProblem reports it when it is not there.
    if (auto name = PickFileName(SkinsFolder(), skin_.Text(), kSkinFilter)) skin_.SetText(*name);
}

void TGeneralSetupForm::SelectSoundClick(int sound) {
    TQxEdit& edit = sounds_[sound];
    if (auto name = PickFileName(menus_.DockletFolder(), edit.Text(), kSoundFilter)) edit.SetText(*name);
}

std::optional<std::wstring> TGeneralSetupForm::PickFileName(const std::wstring& folder, const std::wstring& fileName,
                                                            const wchar_t* filter) {
    TQxFilePick pick;
    pick.Owner = Handle();
    pick.InitialFolder = folder;
    pick.FileName = fileName;
    pick.Filter = filter;
    // With OFN_FILEMUSTEXIST the dialog returns only a file that exists.
    pick.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_EXPLORER;
    std::optional<std::wstring> chosen = QxPickFile(pick);
    if (!chosen) return std::nullopt;
    return FileNamePart(*chosen);
}

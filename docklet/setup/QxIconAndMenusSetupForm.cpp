#include "QxIconAndMenusSetupForm.h"

#include "QxError.h"
#include "QxErrorBox.h"
#include "QxGeneralMenuSetup.h"
#include "QxMenuIcons.h"
#include "QxMenus.h"
#include "QxMenusEditorPane.h"
#include "QxSetupControlIds.h"
#include "QxSetupIcon.h"
#include "QxText.h"
#include "QxTexts.h"

#include <vector>

namespace {

const wchar_t* const kCaption = L"Qx Menu";
const wchar_t* const kModifiedCaption = L"Qx Menu: Modified";
// What the toggle button reads until the form hides the editor as it is made.
const wchar_t* const kDesignToggleCaption = L"\u663E\u793A/\u9690\u85CF";

}  // namespace

TFormQxMenuSetup::TFormQxMenuSetup(TQxMenus& menus)
    : TQxDialog(kCaption, ExpandedWidth, ExpandedHeight), menus_(menus) {}

TFormQxMenuSetup::~TFormQxMenuSetup() = default;

void TFormQxMenuSetup::Execute(TQxSetupIcon& plugin, IQxMenuIcons& icons) {
    plugin_ = &plugin;
    icons_ = &icons;
    updating_ = false;
    modified_ = false;
    saved_ = false;
    TakeChangedFiles();
    menus_.DropTransientMenus();
    menus_.DropFolderListings();
    ShowModal(plugin.DockletWindow());
    if (!saved_) return;
    // Read back, so every link to a submenu is the one the files give.
    TQxLoadWarnings warnings = menus_.LoadConfiguration();
    if (warnings.SkinError) QxShowError(warnings.SkinError->c_str());
    if (warnings.MenusWriteError) QxShowError(warnings.MenusWriteError->c_str());
}

// Before the dialog works on the menus: files changed by hand since they were read are read
// again, so the dialog edits what the user wrote. Edits living only in memory are not thrown
// away without asking; whichever version the user leaves, the files' backups keep it.
void TFormQxMenuSetup::TakeChangedFiles() {
    std::vector<std::wstring> changed = menus_.FilesChangedOnDisk();
    if (changed.empty()) return;
    try {
        TQxLoadWarnings warnings;
        if (!menus_.UnsavedChanges) {
            warnings = menus_.LoadConfiguration();
        } else {
            std::wstring names;
            for (const std::wstring& path : changed)
                names += (names.empty() ? L"" : QxText(QX_TEXT_LIST_SEPARATOR)) + QxText(QX_TEXT_QUOTED, {path});
            if (QxDialogMessage(GetAncestor(plugin_->DockletWindow(), GA_ROOT), QxText(QX_TEXT_FILES_CHANGED_QUESTION, {names}),
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            warnings = menus_.KeepFilesVersions();
        }
        if (warnings.SkinError) QxShowError(warnings.SkinError->c_str());
        if (warnings.MenusWriteError) QxShowError(warnings.MenusWriteError->c_str());
    } catch (const EQxFileError& error) {
        // The dialog opens on the menus as they were.
        QxShowError(error.what());
    }
}

void TFormQxMenuSetup::MarkModified() {
    modified_ = true;
    SetCaption(kModifiedCaption);
}

// ---- Closing ----

TQxSaveReport TFormQxMenuSetup::Save() {
    TQxSaveReport report = menus_.SaveConfiguration();
    if (report.MenusWritten) icons_->MenusWritten();
    if (report.Saved()) {
        modified_ = false;
        saved_ = true;
        SetCaption(kCaption);
    }
    return report;
}

bool TFormQxMenuSetup::QueryClose() {
    if (!modified_) return true;
    TQxSaveReport report = Save();
    for (const std::string& notice : report.Notices)
        QxDialogMessage(Handle(), QxMessageText(notice.c_str()), MB_OK | MB_ICONINFORMATION);
    if (report.Saved()) return true;
    std::wstring text;
    for (const std::string& error : report.Errors) text += QxMessageText(error.c_str()) + L"\n\n";
    text += QxText(QX_TEXT_CHANGES_NOT_SAVED);
    return QxDialogMessage(Handle(), text, MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR) == IDYES;
}

bool TFormQxMenuSetup::FieldKey(UINT key) { return editor_ && editor_->FieldKey(key); }

// No box may hold up the end of the session: what cannot be written stays marked unsaved.
void TFormQxMenuSetup::SessionEnding() {
    if (modified_) (void)Save();
}

// ---- Creation ----

void TFormQxMenuSetup::CreateControls() {
    CentreOnScreen();
    CreateUpperPart();
    CreateEditorCaption();
    editorArea_.Create(Handle(), IdMenusEditorArea,
                       QxBounds(0, EditorTop + EditorCaptionHeight, ExpandedWidth,
                                ExpandedHeight - EditorTop - EditorCaptionHeight));
    editor_ = std::make_unique<TQxMenusEditorPane>(*this, editorArea_);
    // The toggle still reads its design caption: this hides the editor, so the dialog opens
    // compact.
    ToggleMenusEditor(true);
}

void TFormQxMenuSetup::CreateUpperPart() {
    HWND dialog = Handle();
    HFONT font = Font();
    labelIconLabel_.Create(dialog, IdLabelIconLabel, L"\u6807\u7B7E:", QxBounds(12, 15, 44, 16), font);
    iconLabel_.Create(dialog, IdIconLabel, QxBounds(60, 11, 300, 22), font);
    buttonBrowseImage_.Create(dialog, IdButtonBrowseImage, L"\u8BBE\u7F6E\u56FE\u50CF", QxBounds(370, 10, 140, 24), font);
    labelSelectMenu_.Create(dialog, IdLabelSelectMenu, L"\u83DC\u5355:", QxBounds(12, 43, 44, 16), font);
    menuSelector_.Create(dialog, IdMenuSelector, QxBounds(60, 39, 300, 22), font);
    generalSetup_.Create(dialog, IdGeneralSetup, L"Qx Menu \u5E38\u89C4\u8BBE\u7F6E", QxBounds(370, 38, 140, 24), font);
    showHideMenusEditor_.Create(dialog, IdShowHideMenusEditor, kDesignToggleCaption, QxBounds(370, 66, 140, 24), font);
    close_.Create(dialog, IdClose, L"\u5173\u95ED", QxBounds(522, 10, 76, 24), font, true);

    OnCommand(IdIconLabel, EN_CHANGE, [this] { IconLabelChange(); });
    OnCommand(IdButtonBrowseImage, BN_CLICKED, [this] { ButtonBrowseImageClick(); });
    OnCommand(IdMenuSelector, CBN_SELCHANGE, [this] { MenuSelectorChange(); });
    OnCommand(IdGeneralSetup, BN_CLICKED, [this] { GeneralSetupClick(); });
    OnCommand(IdShowHideMenusEditor, BN_CLICKED, [this] { ShowHideMenusEditorClick(); });
}

void TFormQxMenuSetup::CreateEditorCaption() {
    panelMenusEditorCaption_.Create(Handle(), IdPanelMenusEditorCaption, L"\u83DC\u5355\u7F16\u8F91\u5668",
                                    QxBounds(0, EditorTop, ExpandedWidth, EditorCaptionHeight), BoldFont(), true);
}

void TFormQxMenuSetup::Shown() {
    if (menus_.UnsavedChanges) MarkModified();
    RefreshEditor();
    iconLabel_.Focus();
}

HBRUSH TFormQxMenuSetup::ControlColors(HWND control, HDC dc) {
    if (control != panelMenusEditorCaption_.Handle()) return nullptr;
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    SetBkColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
    return GetSysColorBrush(COLOR_ACTIVECAPTION);
}

// ---- Filling ----

void TFormQxMenuSetup::RefreshEditor() {
    TQxUpdatingScope updating(updating_);
    RefreshUpperPart();
    editor_->Refresh();
}

void TFormQxMenuSetup::RefreshUpperPart() {
    iconLabel_.SetText(qx::Widen(plugin_->GetLabel()));
    std::vector<std::wstring> names;
    for (int i = 0; i < menus_.MenuCount(); ++i) names.push_back(menus_.Menus(i)->Name);
    menuSelector_.MatchLines(names);
    // An index beyond the menus shows the last one; the icon keeps its own index until the
    // user picks a line.
    int index = plugin_->MenuIndex();
    if (index > menuSelector_.Count() - 1) index = menuSelector_.Count() - 1;
    menuSelector_.SetItemIndex(index);
}

// ---- Showing and hiding the editor ----

void TFormQxMenuSetup::ToggleMenusEditor(bool keepFocus) {
    bool hide = showHideMenusEditor_.Text() != QxShowMenusEditorCaption;
    if (hide) {
        showHideMenusEditor_.SetText(QxShowMenusEditorCaption);
        expandedClientHeight_ = ClientSize().cy;
    } else {
        showHideMenusEditor_.SetText(QxHideMenusEditorCaption);
    }
    // What the compact dialog cuts off is hidden too, so Tab never lands in it.
    panelMenusEditorCaption_.SetVisible(!hide);
    editorArea_.SetVisible(!hide);
    SetClientHeight(hide ? EditorTop : expandedClientHeight_);
    if (keepFocus) return;
    if (hide)
        iconLabel_.Focus();
    else
        editor_->FocusTree();
}

// ---- Handlers ----

void TFormQxMenuSetup::IconLabelChange() {
    if (updating_) return;
    plugin_->SetLabel(qx::Narrow(iconLabel_.Text()));
}

void TFormQxMenuSetup::ButtonBrowseImageClick() {
    std::string imagePath;
    if (plugin_->BrowseForImage(Handle(), imagePath)) plugin_->SetImageFile(imagePath);
}

void TFormQxMenuSetup::MenuSelectorChange() {
    if (updating_) return;
    plugin_->SetMenuIndex(menuSelector_.ItemIndex());
}

void TFormQxMenuSetup::GeneralSetupClick() {
    TGeneralSetupForm general(menus_);
    general.Execute(*plugin_, Handle());
    // Settings it could not write are written again when this dialog closes.
    if (menus_.UnsavedChanges) MarkModified();
}

void TFormQxMenuSetup::ShowHideMenusEditorClick() { ToggleMenusEditor(false); }

#pragma once
// The setup dialog of a dock icon: in its upper part the icon's label, image and menu and the
// way to the general settings; below, the menus editor, which can be shown and hidden. It
// works on the one live menus configuration; the configuration is written when the dialog
// closes after a change (and when the session ends with the dialog open), and read back after
// the dialog has closed. A file that cannot be written keeps the dialog open.
#include "QxControls.h"
#include "QxDialog.h"
#include "QxHandle.h"
#include "QxMenus.h"

#include <memory>
#include <string>

class TQxSetupIcon;
class IQxMenuIcons;
class TQxMenusEditorPane;

// The toggle button's captions: the editor is hidden, or shown.
inline constexpr const wchar_t* QxShowMenusEditorCaption = L"\u663E\u793A\u83DC\u5355\u7F16\u8F91\u5668 &>>  ";
inline constexpr const wchar_t* QxHideMenusEditorCaption = L"\u9690\u85CF\u83DC\u5355\u7F16\u8F91\u5668 &<<  ";

class TFormQxMenuSetup : public TQxDialog {
public:
    // The client area with the editor shown; the compact dialog ends where the editor's
    // caption bar begins.
    static constexpr int ExpandedWidth = 610;
    static constexpr int ExpandedHeight = 570;
    static constexpr int EditorTop = 99;
    static constexpr int EditorCaptionHeight = 22;

    explicit TFormQxMenuSetup(TQxMenus& menus);
    ~TFormQxMenuSetup() override;

    // Runs the dialog modally for the icon, owned by the dock's window. When the menus were
    // changed (in it, or in an earlier dialog whose changes could not be written), its close
    // saves the configuration, and it is loaded again before this returns. Closed without the
    // files written (the user's choice when a file cannot be written), the changes stay in
    // memory, marked unsaved for the next dialog. `icons` are all live icons of the dock, the
    // dialog's own among them.
    void Execute(TQxSetupIcon& plugin, IQxMenuIcons& icons);

    TQxMenus& Menus() const { return menus_; }
    TQxSetupIcon& Plugin() const { return *plugin_; }
    IQxMenuIcons& Icons() const { return *icons_; }
    // True while RefreshEditor fills the controls: change handlers then leave the model alone.
    bool Updating() const { return updating_; }
    bool Modified() const { return modified_; }
    // The first change to the menus: the dialog will save them, and says so in its caption.
    void MarkModified();
    // Fills every control from the model; nodes and lines are reused, so expansion and
    // selection stay.
    void RefreshEditor();
    // Shows or hides the menus editor; unless `keepFocus`, the focus goes to the tree when
    // it shows and to the label field when it hides.
    void ToggleMenusEditor(bool keepFocus);

protected:
    void CreateControls() override;
    void Shown() override;
    HBRUSH ControlColors(HWND control, HDC dc) override;
    // A changed configuration is written first; when a file cannot be, one box says which
    // and why, and asks whether to close anyway (no, by default: the user mends the cause).
    bool QueryClose() override;
    bool FieldKey(UINT key) override;
    void SessionEnding() override;

private:
    // Writes the changed configuration; true when every file holds it. Notices (a version
    // someone else wrote, kept as a backup) go to the user in a box over the dialog.
    TQxSaveReport Save();
    void TakeChangedFiles();
    void CreateUpperPart();
    void CreateEditorCaption();
    void RefreshUpperPart();

    void IconLabelChange();
    void ButtonBrowseImageClick();
    void MenuSelectorChange();
    void GeneralSetupClick();
    void ShowHideMenusEditorClick();

    TQxMenus& menus_;
    TQxSetupIcon* plugin_ = nullptr;
    IQxMenuIcons* icons_ = nullptr;
    bool updating_ = false;
    bool modified_ = false;
    bool saved_ = false;
    int expandedClientHeight_ = ExpandedHeight;

    TQxLabel labelIconLabel_;
    TQxEdit iconLabel_;
    TQxButton buttonBrowseImage_;
    TQxLabel labelSelectMenu_;
    TQxComboBox menuSelector_;
    TQxButton generalSetup_;
    TQxButton showHideMenusEditor_;
    TQxButton close_;
    TQxLabel panelMenusEditorCaption_;
    TQxPanel editorArea_;
    std::unique_ptr<TQxMenusEditorPane> editor_;
};

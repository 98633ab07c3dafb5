#pragma once
// The setup dialog of a dock icon: in its upper part the icon's label, image and menu and the
// way to the general settings; below, the menus editor, which can be shown and hidden. It
// works on the one live menus configuration; the configuration is written, and read back,
// only when the dialog closes after a change to the menus.
#include "QxControls.h"
#include "QxDialog.h"
#include "QxHandle.h"

#include <memory>
#include <string>

class TQxMenus;
class TQxSetupIcon;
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

    // Runs the dialog modally for the icon, owned by the dock's window; when the menus were
    // changed, saves the configuration and loads it again before returning.
    void Execute(TQxSetupIcon& plugin);

    TQxMenus& Menus() const { return menus_; }
    TQxSetupIcon& Plugin() const { return *plugin_; }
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

private:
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
    bool updating_ = false;
    bool modified_ = false;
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

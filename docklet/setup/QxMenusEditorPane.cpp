#include "QxMenusEditorPane.h"

#include "QxIconAndMenusSetupForm.h"
#include "QxSetupControlIds.h"

TQxMenusEditorPane::TQxMenusEditorPane(TFormQxMenuSetup& form, TQxPanel& area) : form_(form) {
    HWND parent = area.Handle();
    HFONT font = form.Font();
    labelMenuEditor_.Create(parent, IdLabelMenuEditor, L"\u7F16\u8F91:", QxBounds(12, 8, 60, 16), font);
    menuEditor_.Create(parent, IdMenuEditor, QxBounds(12, 26, 260, 410), font);
    editorSelectionDetails_.Create(parent, IdEditorSelectionDetails, L"\u7F16\u8F91\u9009\u9879\u5185\u5BB9",
                                   QxBounds(284, 20, 314, 416), font);
    menusNode_ = menuEditor_.Add(TVI_ROOT, L"Menus");
}

void TQxMenusEditorPane::Refresh() { menuEditor_.Expand(menusNode_); }

#include "QxMenuRootWindow.h"

#include "QxError.h"
#include "QxFolderIcons.h"
#include "QxMenuEngine.h"
#include "QxMenuWindow.h"

#include <utility>

namespace {

// The request to close the cascade, and the icon worker's note that folder icons arrived.
const UINT kCloseRequest = WM_USER;
const UINT kFolderIconsArrived = WM_USER + 1;

}  // namespace

TQxMenuRootWindow::TQxMenuRootWindow(const std::wstring& rootFolder)
    : TQxWindow(L"QxMenuRootWindowClass", L"QxMenuRootWindow"), configuration_(std::make_unique<TQxMenus>(rootFolder)) {
    // With a skin that would not load everything else is loaded: the user can still open the
    // setup and pick a skin. The window comes last, so a failed load leaves none behind.
    loadWarnings_ = configuration_->LoadConfiguration();
    CreateHandle();
    configuration_->FolderIcons().SetNotifyWindow(Handle(), kFolderIconsArrived);
}

TQxMenuRootWindow::~TQxMenuRootWindow() {
    CloseMenus();
    configuration_.reset();
}

TQxLoadWarnings TQxMenuRootWindow::TakeLoadWarnings() { return std::exchange(loadWarnings_, TQxLoadWarnings{}); }

void TQxMenuRootWindow::Popup(int32_t x, int32_t y, int menuIndex) {
    if (menuIndex < 0 || menuIndex >= configuration_->MenuCount()) throw EQxError("Invalid menu index");
    MenuWindow.reset();
    MenuWindow = std::make_unique<TQxMenuWindow>(*this, nullptr, *configuration_->Menus(menuIndex), x, y,
                                                 QxBackgroundNormal);
}

void TQxMenuRootWindow::CloseMenus() {
    MenuWindow.reset();
    configuration_->DropTransientMenus();
}

void TQxMenuRootWindow::RequestClose() { PostMessageW(Handle(), kCloseRequest, 0, 0); }

void TQxMenuRootWindow::DeliverFolderIcons() {
    configuration_->FolderIcons().Deliver([this](TQxMenu& menu, const std::vector<int>& rows) {
        for (TQxMenuWindow* window = MenuWindow.get(); window; window = window->ChildWindow.get())
            if (window->Menu == &menu) window->RepaintRows(rows);
    });
}

bool TQxMenuRootWindow::HandleMessage(TQxMessage& m) {
    switch (LOWORD(m.Msg)) {
    case kCloseRequest:
        CloseMenus();
        return true;
    case kFolderIconsArrived:
        DeliverFolderIcons();
        return true;
    default:
        return TQxWindow::HandleMessage(m);
    }
}

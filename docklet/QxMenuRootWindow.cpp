#include "QxMenuRootWindow.h"

#include "QxError.h"
#include "QxMenus.h"

TQxMenuRootWindow::TQxMenuRootWindow(const std::wstring& rootFolder)
    : menus_(std::make_unique<TQxMenus>(rootFolder)) {
    try {
        menus_->LoadConfiguration();
    } catch (const EQxSkinLoadError& error) {
        // Everything else is loaded: the user can still open the setup and pick a skin.
        loadError_ = error.Message();
    }
}

TQxMenuRootWindow::~TQxMenuRootWindow() { CloseMenus(); }

std::optional<std::string> TQxMenuRootWindow::TakeLoadError() {
    std::optional<std::string> error;
    error.swap(loadError_);
    return error;
}

void TQxMenuRootWindow::Popup(int menuIndex, POINT /*anchor*/) {
    if (menuIndex < 0 || menuIndex >= menus_->MenuCount()) throw EQxError("Invalid menu index");
    // Menu windows are not part of this build yet, so a valid index has nothing to open.
}

void TQxMenuRootWindow::CloseMenus() { menus_->DropTransientMenus(); }

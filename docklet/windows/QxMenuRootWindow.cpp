#include "QxMenuRootWindow.h"

#include "QxError.h"

#include <utility>

TQxMenuRootWindow::TQxMenuRootWindow(const std::wstring& rootFolder)
    : menus_(std::make_unique<TQxMenus>(rootFolder)) {
    // With a skin that would not load everything else is loaded: the user can still open the
    // setup and pick a skin.
    loadWarnings_ = menus_->LoadConfiguration();
}

TQxMenuRootWindow::~TQxMenuRootWindow() { CloseMenus(); }

TQxLoadWarnings TQxMenuRootWindow::TakeLoadWarnings() { return std::exchange(loadWarnings_, TQxLoadWarnings{}); }

void TQxMenuRootWindow::Popup(int menuIndex, POINT /*anchor*/) {
    if (menuIndex < 0 || menuIndex >= menus_->MenuCount()) throw EQxError("Invalid menu index");
    // Menu windows are not part of this build yet, so a valid index has nothing to open.
}

void TQxMenuRootWindow::CloseMenus() { menus_->DropTransientMenus(); }

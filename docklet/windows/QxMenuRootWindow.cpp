#include "QxMenuRootWindow.h"

#include "QxError.h"
#include "QxMenuEngine.h"
#include "QxMenuWindow.h"

#include <utility>

TQxMenuRootWindow::TQxMenuRootWindow(const std::wstring& rootFolder)
    : TQxWindow(L"QxMenuRootWindowClass", L"QxMenuRootWindow"), configuration_(std::make_unique<TQxMenus>(rootFolder)) {
    // With a skin that would not load everything else is loaded: the user can still open the
    // setup and pick a skin. The window comes last, so a failed load leaves none behind.
    loadWarnings_ = configuration_->LoadConfiguration();
    CreateHandle();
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

void TQxMenuRootWindow::RequestClose() { PostMessageW(Handle(), WM_USER, 0, 0); }

bool TQxMenuRootWindow::HandleMessage(TQxMessage& m) {
    if (LOWORD(m.Msg) != WM_USER) return TQxWindow::HandleMessage(m);
    CloseMenus();
    return true;
}

#include "QxMenuRootWindow.h"

#include "QxError.h"
#include "QxErrorBox.h"
#include "QxGdiPlus.h"
#include "QxMenuDpi.h"
#include "QxMenuEngine.h"
#include "QxMenuRenderer.h"
#include "QxMenuWindow.h"

#include <utility>

namespace {

// The requests to close the cascade and to launch an entry, and the icon worker's note that
// folder icons arrived.
const UINT kCloseRequest = WM_USER;
const UINT kLaunchRequest = WM_USER + 1;
const UINT kFolderIconsArrived = WM_USER + 2;
const UINT kFolderReadingArrived = WM_USER + 3;
const UINT kPrepareRequest = WM_USER + 4;
// Windows kept for the next cascade: as many as menus deep as users open.
const size_t kKeptMenuWindows = 6;
const UINT_PTR kReleaseFoldersTimer = 1;

}  // namespace

TQxMenuRootWindow::TQxMenuRootWindow(const std::wstring& rootFolder)
    : TQxWindow(L"QxMenuRootWindowClass", L"QxMenuRootWindow"),
      keptWindows_(kKeptMenuWindows),
      configuration_(std::make_unique<TQxMenus>(rootFolder)),
      folders_(std::make_unique<TQxFolderMenus>(*configuration_)) {
    // With a skin that would not load everything else is loaded: the user can still open the
    // setup and pick a skin. The window comes last, so a failed load leaves none behind.
    loadWarnings_ = configuration_->LoadConfiguration();
    CreateHandle();
    folders_->Icons().SetNotifyWindow(Handle(), kFolderIconsArrived);
    folders_->SetNotifyWindow(Handle(), kFolderReadingArrived);
}

TQxMenuRootWindow::~TQxMenuRootWindow() {
    CloseMenus();
    folders_.reset();
    configuration_.reset();
}

TQxLoadWarnings TQxMenuRootWindow::TakeLoadWarnings() { return std::exchange(loadWarnings_, TQxLoadWarnings{}); }

TQxMenuRootWindow::TEditing::TEditing(TQxMenuRootWindow& root) : root_(root) {
    root_.CloseMenus();
    ++root_.editing_;
}

void TQxMenuRootWindow::Popup(int32_t x, int32_t y, int menuIndex, const void* opener) {
    if (menuIndex < 0 || menuIndex >= configuration_->MenuCount()) throw EQxError("Invalid menu index");
    if (Editing()) return;
    if (opener && MenuWindow && opener == opener_) {
        CloseMenus();
        return;
    }
    QxGdiPlusEnsureStarted();
    if (!QxGdiPlusRunning()) {
        if (std::optional<std::string> why = QxGdiPlusStartFailureToReport()) throw EQxError(*why);
        return;
    }
    MenuWindow.reset();
    KillTimer(Handle(), kReleaseFoldersTimer);
    // Nothing shows a menu now: the moment to take in what the user changed by hand.
    configuration_->ReloadChangedFiles();
    if (menuIndex >= configuration_->MenuCount()) throw EQxError("Invalid menu index");
    ++cascade_;
    opener_ = opener;
    TQxMenu& menu = *configuration_->Menus(menuIndex);
    folders_->ListIfFolder(menu);
    // The point is in physical pixels: so are the monitors and windows the cascade meets.
    TQxPerMonitorDpiScope aware;
    MenuWindow = std::make_unique<TQxMenuWindow>(*this, nullptr, menu, x, y,
                                                 QxBackgroundNormal);
}

// By the windows' places, not by what the screen shows there: another program's topmost window
// over the menus does not turn the wheel to the wrong menu. A submenu lies above its parent.
TQxMenuWindow* TQxMenuRootWindow::CascadeWindowAt(POINT point) const {
    TQxMenuWindow* found = nullptr;
    for (TQxMenuWindow* window = MenuWindow.get(); window; window = window->ChildWindow.get()) {
        RECT place{};
        if (GetWindowRect(window->Handle(), &place) && PtInRect(&place, point)) found = window;
    }
    return found;
}

void TQxMenuRootWindow::CloseMenus() {
    const bool wasOpen = MenuWindow != nullptr;
    MenuWindow.reset();
    // A reading ahead holds its folder's watch: nothing will show it now.
    folders_->ReadAheadReading().Cancel();
    configuration_->DropTransientMenus();
    if (wasOpen) ReleaseFoldersLater();
}

// A watched folder cannot be renamed, moved or removed, nor its drive ejected, so the watches
// last only as long as a reopening is likely.
void TQxMenuRootWindow::ReleaseFoldersLater() {
    if (folders_->Snapshots().Count() == 0) return;
    if (!SetTimer(Handle(), kReleaseFoldersTimer, folderHoldMilliseconds_, nullptr)) ReleaseFolders();
}

void TQxMenuRootWindow::ReleaseFolders() {
    KillTimer(Handle(), kReleaseFoldersTimer);
    if (!MenuWindow) folders_->Snapshots().Forget();
}

void TQxMenuRootWindow::PrepareAtIdle(int menuIndex) {
    if (menuIndex >= 0) PostMessageW(Handle(), kPrepareRequest, static_cast<WPARAM>(menuIndex), 0);
}

// A folder menu is not listed here: its folder is read when it opens.
void TQxMenuRootWindow::PrepareFirstWindow(int menuIndex) noexcept {
    try {
        if (MenuWindow || keptWindows_.Count() > 0 || Editing() || menuIndex >= configuration_->MenuCount()) return;
        const TQxMenu& menu = *configuration_->Menus(menuIndex);
        if (!menu.FolderPath.empty()) return;
        QxGdiPlusEnsureStarted();
        if (!QxGdiPlusRunning()) return;
        const TQxMenuView view = QxLayOutMenu(configuration_->Engine(), QxBackgroundNormal, menu);
        if (view.Width <= 0 || view.Height <= 0) return;
        keptWindows_.Keep(TQxMenuSurfaceWindow::Prepared(view.Width, view.Height));
    } catch (...) {
        // Nothing is ready then; the first click makes it all, as it would have.
    }
}

void TQxMenuRootWindow::RequestClose() { PostMessageW(Handle(), kCloseRequest, 0, 0); }

void TQxMenuRootWindow::RequestLaunch(TQxLaunch launch) {
    launches_.push_back(std::move(launch));
    PostMessageW(Handle(), kLaunchRequest, 0, 0);
}

bool TQxMenuRootWindow::AsksFromOpenCascade(const TQxLaunch& launch) const {
    return MenuWindow && launch.Cascade == cascade_;
}

// Only the copied launch and the root's own members are used after the shell returns: the
// windows that asked may be gone, and another cascade may be open.
void TQxMenuRootWindow::CarryOutNextLaunch() {
    if (launches_.empty()) return;
    TQxLaunch launch = std::move(launches_.front());
    launches_.pop_front();
    configuration_->PlayCommandExecuted();
    std::optional<std::wstring> failure = QxStartLaunch(launch);
    if (!failure) {
        if (launch.CloseAfterwards && AsksFromOpenCascade(launch)) CloseMenus();
        return;
    }
    configuration_->PlayCommandFailed();
    QxShowError(*failure);
    // The box took the keyboard from the menus the user goes on with.
    if (AsksFromOpenCascade(launch)) MenuWindow->Deepest().Activate();
}

// The first window of the cascade that waits for the reading that arrived shows it; the
// windows below it close.
void TQxMenuRootWindow::ShowArrivedListing() {
    for (TQxMenuWindow* window = MenuWindow.get(); window; window = window->ChildWindow.get()) {
        if (folders_->ReadingArrived(*window->Menu)) {
            window->ShowListingAgain();
            return;
        }
    }
}

void TQxMenuRootWindow::DeliverFolderIcons() {
    folders_->Icons().Deliver([this](TQxMenu& menu, const std::vector<int>& rows) {
        for (TQxMenuWindow* window = MenuWindow.get(); window; window = window->ChildWindow.get())
            if (window->Menu == &menu) window->RepaintRows(rows);
    });
}

bool TQxMenuRootWindow::HandleMessage(TQxMessage& m) {
    switch (m.Msg) {
    case kCloseRequest:
        CloseMenus();
        return true;
    case kLaunchRequest:
        CarryOutNextLaunch();
        return true;
    case kFolderIconsArrived:
        DeliverFolderIcons();
        return true;
    case kFolderReadingArrived:
        ShowArrivedListing();
        return true;
    case kPrepareRequest:
        PrepareFirstWindow(static_cast<int>(m.WParam));
        return true;
    case WM_TIMER:
        if (m.WParam != kReleaseFoldersTimer) return TQxWindow::HandleMessage(m);
        ReleaseFolders();
        return true;
    default:
        return TQxWindow::HandleMessage(m);
    }
}

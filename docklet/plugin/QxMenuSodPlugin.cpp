#include "QxMenuSodPlugin.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "QxDockIcons.h"
#include "QxError.h"
#include "QxErrorBox.h"
#include "QxIconAndMenusSetupForm.h"
#include "QxMenuDpi.h"
#include "QxMenuRoot.h"
#include "QxMenuRootWindow.h"
#include "SodPluginSdk.h"

namespace {

// Host coordinates plus half a size, kept inside what a LONG holds.
LONG Centre(LONG origin, LONG extent) {
    long long centre = static_cast<long long>(origin) + extent / 2;
    if (centre > LONG_MAX) return LONG_MAX;
    if (centre < LONG_MIN) return LONG_MIN;
    return static_cast<LONG>(centre);
}

}  // namespace

int QxParseMenuIndex(const std::string& text) {
    const char* begin = text.c_str();
    if (*begin == '\0' || isspace(static_cast<unsigned char>(*begin))) return 0;
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(begin, &end, 10);
    bool whole = *end == '\0';
    bool fits = errno == 0 && value >= INT_MIN && value <= INT_MAX;
    return whole && fits ? static_cast<int>(value) : 0;
}

TQxMenuSodPlugin::TQxMenuSodPlugin(HWND dockletWindow, HINSTANCE moduleInstance, std::string hostIniFile,
                                   std::string hostIniGroup)
    : dockletWindow_(dockletWindow),
      moduleInstance_(moduleInstance),
      hostIniFile_(std::move(hostIniFile)),
      hostIniGroup_(std::move(hostIniGroup)) {}

void TQxMenuSodPlugin::SetMenuIndex(int menuIndex) {
    menuIndex_ = menuIndex;
    storedIndex_ = QxLiveIcons().FileIndexOf(menuIndex);
}

void TQxMenuSodPlugin::InitializeNewIcon() {
    SetMenuIndex(0);
    SetLabel(QxNewIconLabel);
    SetImageFile(GetRootFolder() + QxNewIconImage);
    RunSetup();
}

void TQxMenuSodPlugin::LoadFromHostIni() {
    char value[1024] = "";
    GetPrivateProfileStringA(hostIniGroup_.c_str(), QxMenuIndexKey, "", value, sizeof value, hostIniFile_.c_str());
    menuIndex_ = storedIndex_ = QxParseMenuIndex(value);
}

void TQxMenuSodPlugin::SaveToHostIni(const std::string& hostIniFile, const std::string& hostIniGroup) {
    hostIniFile_ = hostIniFile;
    hostIniGroup_ = hostIniGroup;
    WritePrivateProfileStringA(hostIniGroup_.c_str(), QxMenuIndexKey, std::to_string(storedIndex_).c_str(),
                               hostIniFile_.c_str());
}

POINT TQxMenuSodPlugin::MenuAnchor(SIZE iconSize) const {
    // A host without DockletGetRect leaves the rectangle as it is: start from the one whose
    // centre is the pointer, so the menu then opens where the user clicked.
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT rect{cursor.x - iconSize.cx / 2, cursor.y - iconSize.cy / 2, cursor.x, cursor.y};
    GetRect(rect);
    // The dock's rectangle (and the pointer it was read against) is in the dock's own
    // coordinates, scaled by the system when the dock is not per-monitor aware; the menus
    // are placed in physical pixels.
    return QxLogicalToPhysical(dockletWindow_, POINT{Centre(rect.left, iconSize.cx), Centre(rect.top, iconSize.cy)});
}

void TQxMenuSodPlugin::PopupMenu(SIZE iconSize) const {
    // Every icon is created through the menu root, so an icon without one never reaches here;
    // should it, there is no menu to open.
    TQxMenuRootWindow* root = QxMenuRoot();
    if (root == nullptr) throw EQxError("Invalid menu index");
    // While a setup dialog edits the menus no cascade opens: the click shows the dialog.
    if (root->Editing()) {
        TQxDialog::BringRunningToFront();
        return;
    }
    POINT anchor = MenuAnchor(iconSize);
    root->Popup(anchor.x, anchor.y, menuIndex_, this);
}

// One setup dialog at a time works on the one menus configuration: a second request brings
// the running dialog to the front.
void TQxMenuSodPlugin::RunSetup() {
    if (TQxDialog::BringRunningToFront()) return;
    TQxMenuRootWindow* root = QxMenuRoot();
    if (root == nullptr) return;
    TQxMenuRootWindow::TEditing editing(*root);
    try {
        RunSetupDialog(*root);
    } catch (const std::exception& error) {
        QxShowError(error.what());
    }
}

// The icon-and-menus setup dialog, modally, for this icon; it saves and reloads the
// configuration itself when it closes after a change.
void TQxMenuSodPlugin::RunSetupDialog(TQxMenuRootWindow& root) {
    TFormQxMenuSetup form(root.Menus());
    form.Execute(*this, QxLiveIcons());
}

std::string TQxMenuSodPlugin::GetLabel() const { return SodPluginSdk::GetLabel(dockletWindow_); }

void TQxMenuSodPlugin::SetLabel(const std::string& label) const { SodPluginSdk::SetLabel(dockletWindow_, label); }

void TQxMenuSodPlugin::SetImageFile(const std::string& imagePath) const {
    SodPluginSdk::SetImageFile(dockletWindow_, imagePath);
}

bool TQxMenuSodPlugin::BrowseForImage(HWND parent, std::string& imagePath) const {
    return SodPluginSdk::BrowseForImage(parent, imagePath);
}

bool TQxMenuSodPlugin::GetRect(RECT& rect) const { return SodPluginSdk::GetRect(dockletWindow_, rect); }

std::string TQxMenuSodPlugin::GetRootFolder() const { return SodPluginSdk::GetRootFolder(dockletWindow_); }

/*
 * Each entry wraps one MenuCommand and the menu's site. Title, icon and flags come from the
 * command's kind, the state is always enabled, and Invoke runs the command on the last item of the
 * selection Windows passes at that moment, with the site's window as owner for anything it shows.
 * An entry has no sub-commands, tooltip or canonical name.
 */
#include "QxExplorerSubCommand.h"

#include "QxComGuard.h"
#include "QxOpenerLaunch.h"
#include "QxShellItems.h"

#include <shlwapi.h>

namespace qxshell {

HWND SiteWindow(IUnknown* site) {
    HWND window = nullptr;
    // IUnknown_GetWindow asks the site for its window; a null site and a failing query both give
    // no owner window.
    if (site && SUCCEEDED(IUnknown_GetWindow(site, &window))) return window;
    return nullptr;
}

qx::TComPtr<IExplorerCommand> QxExplorerSubCommand::Make(MenuCommand command, IUnknown* site) {
    return qx::TComPtr<IExplorerCommand>(new QxExplorerSubCommand(std::move(command), site));
}

STDMETHODIMP QxExplorerSubCommand::QueryInterface(REFIID interfaceId, void** result) noexcept {
    if (!result) return E_POINTER;
    IUnknown* answer = nullptr;
    if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_IExplorerCommand))
        answer = static_cast<IExplorerCommand*>(this);
    else if (IsEqualIID(interfaceId, IID_IObjectWithSite))
        answer = static_cast<IObjectWithSite*>(this);
    *result = answer;
    if (!answer) return E_NOINTERFACE;
    answer->AddRef();
    return S_OK;
}

STDMETHODIMP QxExplorerSubCommand::GetTitle(IShellItemArray*, LPWSTR* name) noexcept {
    return GuardedCall([&] { return CallerString(ExplorerTitle(command_), name); });
}

// An application's picture is its catalogued icon file, named by its path; the shell loads
// it. A file that is not there gives none, as in the classic submenu.
STDMETHODIMP QxExplorerSubCommand::GetIcon(IShellItemArray*, LPWSTR* icon) noexcept {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    return GuardedCall([&]() -> HRESULT {
        // Separators and the choice of a program have no picture, and E_NOTIMPL leaves them
        // without one.
        if (command_.kind != MenuCommand::Application || command_.iconPath.empty()) return E_NOTIMPL;
        const DWORD attributes = GetFileAttributesW(command_.iconPath.c_str());
        // A directory at that path is refused like a missing file, so only an existing file's path
        // reaches the shell.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return E_NOTIMPL;
        return CallerString(command_.iconPath, icon);
    });
}

STDMETHODIMP QxExplorerSubCommand::GetToolTip(IShellItemArray*, LPWSTR* tip) noexcept {
    if (tip) *tip = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP QxExplorerSubCommand::GetCanonicalName(GUID* name) noexcept {
    // GUID_NULL is written on failure, so a caller that reads the value anyway finds no name.
    if (name) *name = GUID_NULL;
    return E_NOTIMPL;
}

STDMETHODIMP QxExplorerSubCommand::GetState(IShellItemArray*, BOOL, EXPCMDSTATE* state) noexcept {
    if (!state) return E_POINTER;
    *state = ECS_ENABLED;
    return S_OK;
}

// The selection is the one Windows hands the entry now; its last item counts, as the last
// file does in the classic menu.
STDMETHODIMP QxExplorerSubCommand::Invoke(IShellItemArray* items, IBindCtx*) noexcept {
    return GuardedCall([&] { return RunMenuCommand(command_, LastItemPath(items), SiteWindow(site_.Get()), false); });
}

STDMETHODIMP QxExplorerSubCommand::GetFlags(EXPCMDFLAGS* flags) noexcept {
    if (!flags) return E_POINTER;
    *flags = command_.kind == MenuCommand::Separator ? ECF_ISSEPARATOR : ECF_DEFAULT;
    return S_OK;
}

STDMETHODIMP QxExplorerSubCommand::EnumSubCommands(IEnumExplorerCommand** result) noexcept {
    if (result) *result = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP QxExplorerSubCommand::SetSite(IUnknown* site) noexcept {
    site_ = site;
    return S_OK;
}

STDMETHODIMP QxExplorerSubCommand::GetSite(REFIID interfaceId, void** result) noexcept {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!site_) return E_FAIL;
    return site_->QueryInterface(interfaceId, result);
}

}  // namespace qxshell

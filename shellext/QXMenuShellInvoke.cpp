// Starting the companion opener qxfile.exe for the submenu entry the user chose.
#include "QXMenuShell.h"

#include "QxComGuard.h"
#include "QxOpenerLaunch.h"

#include <shellapi.h>

namespace qxshell {


STDMETHODIMP QXMenuShell::InvokeCommand(CMINVOKECOMMANDINFO* info) noexcept {
    if (!info) return E_INVALIDARG;
    const ULONG_PTR verb = reinterpret_cast<ULONG_PTR>(info->lpVerb);
    if (verb >> 16) return E_INVALIDARG;  // a verb string, not a command offset
    const size_t offset = LOWORD(verb);
    if (offset >= commands_.size()) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        HRESULT hr = S_OK;
        if (!selectedPath.empty()) hr = RunCommand(commands_[offset], *info);
        commands_ = MenuCommandsFor({});  // a chosen menu is spent
        return hr;
    });
}

HRESULT QXMenuShell::RunCommand(const MenuCommand& command, const CMINVOKECOMMANDINFO& info) const {
    return RunMenuCommand(command, selectedPath, info.hwnd, (info.fMask & CMIC_MASK_FLAG_NO_UI) != 0);
}

}  // namespace qxshell

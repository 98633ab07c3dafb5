#include "QxExplorerCommand.h"

#include "QxComGuard.h"
#include "QxCommandEnumerator.h"
#include "QxCommandId.h"
#include "QxExplorerSubCommand.h"
#include "QxModule.h"
#include "QxShellItems.h"

namespace qxshell {

namespace {

constexpr int kIconId = 204;  // the extension's own icon among the DLL's resources

}  // namespace

HRESULT QxExplorerCommand::Create(IUnknown* outer, REFIID interfaceId, void** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return GuardedCall([&] {
        qx::TComPtr<IExplorerCommand> command(new QxExplorerCommand());
        return command->QueryInterface(interfaceId, result);
    });
}

STDMETHODIMP QxExplorerCommand::QueryInterface(REFIID interfaceId, void** result) noexcept {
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

STDMETHODIMP QxExplorerCommand::GetTitle(IShellItemArray*, LPWSTR* name) noexcept {
    return GuardedCall([&] { return CallerString(kMenuItemText, name); });
}

// A resource string: the DLL's own icon, by its id.
STDMETHODIMP QxExplorerCommand::GetIcon(IShellItemArray*, LPWSTR* icon) noexcept {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    return GuardedCall([&]() -> HRESULT {
        const std::wstring path = module::FilePath();
        if (path.empty()) return E_FAIL;
        return CallerString(path + L",-" + std::to_wstring(kIconId), icon);
    });
}

STDMETHODIMP QxExplorerCommand::GetToolTip(IShellItemArray*, LPWSTR* tip) noexcept {
    if (tip) *tip = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP QxExplorerCommand::GetCanonicalName(GUID* name) noexcept {
    if (!name) return E_POINTER;
    *name = CLSID_QxExplorerCommand;
    return S_OK;
}

// Shown exactly where the classic handler adds its item. The reads are the classic
// handler's too (a switch, an INI file, a few status files), which it does on Explorer's
// thread as well, so the answer never waits for a slower call.
STDMETHODIMP QxExplorerCommand::GetState(IShellItemArray* items, BOOL, EXPCMDSTATE* state) noexcept {
    if (!state) return E_POINTER;
    *state = ECS_HIDDEN;
    return GuardedCall([&]() -> HRESULT {
        commands_.clear();
        if (MenuSwitchedOff()) return S_OK;
        commands_ = menu_.CommandsFor(LastItemPath(items));
        if (!commands_.empty()) *state = ECS_ENABLED;
        return S_OK;
    });
}

// The command itself only opens its submenu.
STDMETHODIMP QxExplorerCommand::Invoke(IShellItemArray*, IBindCtx*) noexcept { return E_NOTIMPL; }

STDMETHODIMP QxExplorerCommand::GetFlags(EXPCMDFLAGS* flags) noexcept {
    if (!flags) return E_POINTER;
    *flags = ECF_HASSUBCOMMANDS;
    return S_OK;
}

// The submenu for the selection GetState saw, entry by entry; the offset the classic menu
// accepts without an item has none here.
STDMETHODIMP QxExplorerCommand::EnumSubCommands(IEnumExplorerCommand** result) noexcept {
    if (!result) return E_POINTER;
    *result = nullptr;
    return GuardedCall([&]() -> HRESULT {
        QxCommandEnumerator::Commands entries;
        for (const MenuCommand& command : commands_)
            if (command.kind != MenuCommand::Inert) entries.push_back(QxExplorerSubCommand::Make(command, site_.Get()));
        *result = QxCommandEnumerator::Make(std::move(entries)).Detach();
        return S_OK;
    });
}

STDMETHODIMP QxExplorerCommand::SetSite(IUnknown* site) noexcept {
    site_ = site;
    return S_OK;
}

STDMETHODIMP QxExplorerCommand::GetSite(REFIID interfaceId, void** result) noexcept {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!site_) return E_FAIL;
    return site_->QueryInterface(interfaceId, result);
}

}  // namespace qxshell

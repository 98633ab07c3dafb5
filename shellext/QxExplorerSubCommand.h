#pragma once
// One entry of the command's submenu in Windows 11's menu: an application, the separator
// or the choice of a program, each the same command the classic submenu has at its offset.
#include <windows.h>
#include <shobjidl.h>

#include "QxMenuCommands.h"
#include "QxServerObject.h"
#include "QxShellHandles.h"

namespace qxshell {

class QxExplorerSubCommand final : public IExplorerCommand, public IObjectWithSite, private QxServerObject {
public:
    // `site` is the menu's site, which owns the boxes the command may show.
    static qx::TComPtr<IExplorerCommand> Make(MenuCommand command, IUnknown* site);

    STDMETHODIMP QueryInterface(REFIID interfaceId, void** result) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return AddReference(); }
    STDMETHODIMP_(ULONG) Release() noexcept override { return ReleaseReference(); }

    // IExplorerCommand
    STDMETHODIMP GetTitle(IShellItemArray* items, LPWSTR* name) noexcept override;
    STDMETHODIMP GetIcon(IShellItemArray* items, LPWSTR* icon) noexcept override;
    STDMETHODIMP GetToolTip(IShellItemArray* items, LPWSTR* tip) noexcept override;
    STDMETHODIMP GetCanonicalName(GUID* name) noexcept override;
    STDMETHODIMP GetState(IShellItemArray* items, BOOL okToBeSlow, EXPCMDSTATE* state) noexcept override;
    STDMETHODIMP Invoke(IShellItemArray* items, IBindCtx* context) noexcept override;
    STDMETHODIMP GetFlags(EXPCMDFLAGS* flags) noexcept override;
    STDMETHODIMP EnumSubCommands(IEnumExplorerCommand** result) noexcept override;

    // IObjectWithSite
    STDMETHODIMP SetSite(IUnknown* site) noexcept override;
    STDMETHODIMP GetSite(REFIID interfaceId, void** result) noexcept override;

private:
    QxExplorerSubCommand(MenuCommand command, IUnknown* site) : command_(std::move(command)), site_(site) {}

    const MenuCommand command_;
    qx::TComPtr<IUnknown> site_;
};

// The window that owns what a command shows: the site's, or none.
HWND SiteWindow(IUnknown* site);

}  // namespace qxshell

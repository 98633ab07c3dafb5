#pragma once
// "Dova万能打开器" in Windows 11's first context menu: the command a sparse package's
// manifest registers for files and folders. Windows asks its state for the selection, then
// walks its sub-commands, which are the classic submenu's entries in the same order; the
// catalogue, its safety rules and caches are the classic handler's (QxSelectionMenu).
#include <windows.h>
#include <shobjidl.h>

#include "QxMenuCommands.h"
#include "QxSelectionMenu.h"
#include "QxServerObject.h"
#include "QxShellHandles.h"

#include <vector>

namespace qxshell {

class QxExplorerCommand final : public IExplorerCommand, public IObjectWithSite, private QxServerObject {
public:
    // The class factory's work; the command cannot be aggregated.
    static HRESULT Create(IUnknown* outer, REFIID interfaceId, void** result);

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
    QxExplorerCommand() = default;

    QxSelectionMenu menu_;
    // The submenu for the selection of the last GetState; empty when the item was hidden.
    std::vector<MenuCommand> commands_;
    qx::TComPtr<IUnknown> site_;
};

}  // namespace qxshell

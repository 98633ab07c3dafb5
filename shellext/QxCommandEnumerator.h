/*
 * Holds a fixed vector of sub-commands and a cursor into it. The constructor is private, so Make
 * is the only way to build one, and references are counted by the QxServerObject base.
 */
#pragma once
// The list of sub-commands Windows 11's menu walks for the command's submenu.
#include <windows.h>
#include <shobjidl.h>

#include "QxServerObject.h"
#include "QxShellHandles.h"

#include <vector>

namespace qxshell {

class QxCommandEnumerator final : public IEnumExplorerCommand, private QxServerObject {
public:
    using Commands = std::vector<qx::TComPtr<IExplorerCommand>>;
    static qx::TComPtr<IEnumExplorerCommand> Make(Commands commands, size_t next = 0);

    STDMETHODIMP QueryInterface(REFIID interfaceId, void** result) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return AddReference(); }
    STDMETHODIMP_(ULONG) Release() noexcept override { return ReleaseReference(); }

    STDMETHODIMP Next(ULONG count, IExplorerCommand** commands, ULONG* fetched) noexcept override;
    STDMETHODIMP Skip(ULONG count) noexcept override;
    STDMETHODIMP Reset() noexcept override;
    STDMETHODIMP Clone(IEnumExplorerCommand** result) noexcept override;

private:
    QxCommandEnumerator(Commands commands, size_t next) : commands_(std::move(commands)), next_(next) {}

    // The list never changes after construction and only next_ moves, so a clone needs just the
    // list and the position.
    const Commands commands_;
    size_t next_;
};

}  // namespace qxshell

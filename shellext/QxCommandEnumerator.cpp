/*
 * Hands out a shared list of commands one at a time, with next_ as the only state that changes.
 * Next advances it and AddRefs each command it copies out, Skip and Reset move it, and Clone
 * builds a new enumerator over the same list at the same position.
 */
#include "QxCommandEnumerator.h"

#include "QxComGuard.h"

namespace qxshell {

qx::TComPtr<IEnumExplorerCommand> QxCommandEnumerator::Make(Commands commands, size_t next) {
    return qx::TComPtr<IEnumExplorerCommand>(new QxCommandEnumerator(std::move(commands), next));
}

STDMETHODIMP QxCommandEnumerator::QueryInterface(REFIID interfaceId, void** result) noexcept {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!IsEqualIID(interfaceId, IID_IUnknown) && !IsEqualIID(interfaceId, IID_IEnumExplorerCommand))
        return E_NOINTERFACE;
    *result = static_cast<IEnumExplorerCommand*>(this);
    AddRef();
    return S_OK;
}

// The enumerator rules: several at once only with a count of those handed out.
STDMETHODIMP QxCommandEnumerator::Next(ULONG count, IExplorerCommand** commands, ULONG* fetched) noexcept {
    if (fetched) *fetched = 0;
    if (!commands) return E_POINTER;
    if (count != 1 && !fetched) return E_INVALIDARG;
    ULONG given = 0;
    while (given < count && next_ < commands_.size()) {
        IExplorerCommand* command = commands_[next_++].Get();
        command->AddRef();
        commands[given++] = command;
    }
    if (fetched) *fetched = given;
    // Asking for 3 with 2 left gives 2, sets *fetched to 2 and returns S_FALSE; with none left it
    // gives 0 and S_FALSE.
    return given == count ? S_OK : S_FALSE;
}

STDMETHODIMP QxCommandEnumerator::Skip(ULONG count) noexcept {
    // Next, Skip and Clone keep next_ at or below the list size, so left does not wrap.
    const size_t left = commands_.size() - next_;
    if (count > left) {
        next_ = commands_.size();
        return S_FALSE;
    }
    next_ += count;
    return S_OK;
}

STDMETHODIMP QxCommandEnumerator::Reset() noexcept {
    next_ = 0;
    return S_OK;
}

STDMETHODIMP QxCommandEnumerator::Clone(IEnumExplorerCommand** result) noexcept {
    if (!result) return E_POINTER;
    *result = nullptr;
    return GuardedCall([&]() -> HRESULT {
        *result = Make(commands_, next_).Detach();
        return S_OK;
    });
}

}  // namespace qxshell

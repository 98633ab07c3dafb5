#pragma once
// The life of the server's plain COM objects (Windows 11's command, its sub-commands and
// their enumerator): an atomic reference count, and a lock on the server while alive, so
// that DllCanUnloadNow never lets the DLL go under a live object. A new object starts with
// no reference; the first owner (a qx::TComPtr) takes it.
#include <windows.h>

#include "QxModule.h"

#include <objbase.h>

#include <string>

namespace qxshell {

class QxServerObject {
protected:
    QxServerObject() { module::Lock(); }
    virtual ~QxServerObject() { module::Unlock(); }
    QxServerObject(const QxServerObject&) = delete;
    QxServerObject& operator=(const QxServerObject&) = delete;

    ULONG AddReference() noexcept { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG ReleaseReference() noexcept {
        const LONG count = InterlockedDecrement(&references_);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }

private:
    volatile LONG references_ = 0;
};

// A copy of `text` for the caller, in memory the caller frees with CoTaskMemFree.
inline HRESULT CallerString(const std::wstring& text, LPWSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
    if (!copy) return E_OUTOFMEMORY;
    CopyMemory(copy, text.c_str(), bytes);
    *result = copy;
    return S_OK;
}

}  // namespace qxshell

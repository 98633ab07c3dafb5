/*
 * Implements the factory's COM side: QueryInterface answers only IUnknown and IClassFactory,
 * CreateInstance clears the out pointer and passes the whole request to the stored creator, and
 * LockServer maps straight onto the module's lock count.
 */
#include "QxClassFactory.h"

#include "QxModule.h"

namespace qxshell {

STDMETHODIMP QxClassFactory::QueryInterface(REFIID interfaceId, void** result) noexcept {
    if (!result) return E_POINTER;
    if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_IClassFactory)) {
        *result = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
}

// The module's own reference is the first; the server is locked from the first outside
// reference until the last one goes.
STDMETHODIMP_(ULONG) QxClassFactory::AddRef() noexcept {
    LONG count = InterlockedIncrement(&references_);
    // Only the step from 1 to 2 locks: three outside AddRefs take the count 1, 2, 3, 4 but lock
    // the server once.
    if (count == 2) module::Lock();
    return static_cast<ULONG>(count);
}

STDMETHODIMP_(ULONG) QxClassFactory::Release() noexcept {
    LONG count = InterlockedDecrement(&references_);
    if (count == 1) module::Unlock();
    // Reaching 0 also needs the module's own reference gone, which ReleaseCachedReference drops.
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP QxClassFactory::CreateInstance(IUnknown* outer, REFIID interfaceId, void** result) noexcept {
    if (!result) return E_POINTER;
    *result = nullptr;
    return create_(outer, interfaceId, result);
}

STDMETHODIMP QxClassFactory::LockServer(BOOL lock) noexcept {
    if (lock)
        module::Lock();
    else
        module::Unlock();
    return S_OK;
}

}  // namespace qxshell

#pragma once
// A class factory of the server's classes (QXMenuShell, QxExplorerCommand), cached by the
// module for its whole life. The module keeps one reference; the server stays locked while
// anyone else holds one.
#include <windows.h>
#include <unknwn.h>

namespace qxshell {

class QxClassFactory final : public IClassFactory {
public:
    // The class's own creation: the object, or its inner unknown when `outer` aggregates it.
    using Creator = HRESULT (*)(IUnknown* outer, REFIID interfaceId, void** result);
    explicit QxClassFactory(Creator create) : create_(create) {}
    QxClassFactory(const QxClassFactory&) = delete;
    QxClassFactory& operator=(const QxClassFactory&) = delete;

    // Drops the module's own reference when the module ends.
    void ReleaseCachedReference() { Release(); }

    // IUnknown: the count changes atomically, the factory is shared between threads.
    STDMETHODIMP QueryInterface(REFIID interfaceId, void** result) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override;
    STDMETHODIMP_(ULONG) Release() noexcept override;

    // IClassFactory
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID interfaceId, void** result) noexcept override;
    STDMETHODIMP LockServer(BOOL lock) noexcept override;

private:
    ~QxClassFactory() = default;

    Creator create_;
    volatile LONG references_ = 1;  // the module's reference
};

}  // namespace qxshell

/*
 * Holds the state the whole server shares: the DLL's instance handle, the lock count and one
 * cached class factory per served class. Attach must run before any GetClassObject, since it sets
 * up the critical section that guards factory creation, and Detach releases the cached factories
 * and deletes that section. GetClassObject matches the requested class id against kClasses, builds
 * that class's factory on first use and hands out the interface through the factory's
 * QueryInterface. FilePath grows its buffer until the system returns the whole path.
 */
#include "QxModule.h"

#include "QXMenuShell.h"
#include "QXMenu_h.h"
#include "QxClassFactory.h"
#include "QxCommandId.h"
#include "QxExplorerCommand.h"

#include <atomic>
#include <new>

namespace qxshell::module {

namespace {

HINSTANCE g_instance = nullptr;
volatile LONG g_locks = 0;  // changed with interlocked operations only
CRITICAL_SECTION g_factoryLock;
// The classes the server serves: the classic context-menu handler and Windows 11's command.
struct ServedClass {
    const CLSID* id;
    QxClassFactory::Creator create;
};
const ServedClass kClasses[] = {
    {&CLSID_QXMenuShell, QXMenuShell::Create},
    {&CLSID_QxExplorerCommand, QxExplorerCommand::Create},
};
constexpr size_t kClassCount = sizeof kClasses / sizeof kClasses[0];

// One factory per class, each made once under g_factoryLock; once published it is read
// without the lock.
std::atomic<QxClassFactory*> g_factories[kClassCount] = {};

QxClassFactory* CachedFactory(size_t index) {
    std::atomic<QxClassFactory*>& cached = g_factories[index];
    // The acquire load pairs with the release store below, so a factory seen here is already fully
    // constructed.
    if (QxClassFactory* factory = cached.load(std::memory_order_acquire)) return factory;
    EnterCriticalSection(&g_factoryLock);
    // Checked again under the lock, so two threads racing on first use build only one factory.
    QxClassFactory* factory = cached.load(std::memory_order_relaxed);
    if (!factory) {
        // When allocation fails, nullptr is stored and a later call tries again; GetClassObject
        // then returns E_OUTOFMEMORY.
        factory = new (std::nothrow) QxClassFactory(kClasses[index].create);
        cached.store(factory, std::memory_order_release);
    }
    LeaveCriticalSection(&g_factoryLock);
    return factory;
}

}  // namespace

void Attach(HINSTANCE instance) noexcept {
    g_instance = instance;
    InitializeCriticalSection(&g_factoryLock);
}

void Detach() noexcept {
    // Each slot is emptied before its release, so a factory is released once.
    for (std::atomic<QxClassFactory*>& cached : g_factories)
        if (QxClassFactory* factory = cached.exchange(nullptr)) factory->ReleaseCachedReference();
    DeleteCriticalSection(&g_factoryLock);
}

HINSTANCE Instance() { return g_instance; }

std::wstring FilePath() {
    // A longer path than the system's limit cannot be the DLL's; a cut one would name an
    // ancestor folder.
    for (DWORD size = MAX_PATH;; size = size * 2 < kLongPathLimit ? size * 2 : kLongPathLimit) {
        std::wstring path(size, L'\0');
        const DWORD length = GetModuleFileNameW(g_instance, path.data(), size);
        if (length == 0) return {};
        // A cut path fills the buffer and returns its size, so only a shorter length proves the
        // path is whole. Otherwise the buffer doubles: 260, 520 and so on up to 16640, then the
        // cap of 32768.
        if (length < size) {
            path.resize(length);
            return path;
        }
        if (size == kLongPathLimit) return {};
    }
}

std::wstring Folder() {
    std::wstring path = FilePath();
    size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

void Lock() { InterlockedIncrement(&g_locks); }
void Unlock() { InterlockedDecrement(&g_locks); }
// Swapping 0 for 0 reads the count atomically without changing it.
LONG LockCount() { return InterlockedCompareExchange(&g_locks, 0, 0); }

HRESULT GetClassObject(REFCLSID classId, REFIID interfaceId, void** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    for (size_t index = 0; index < kClassCount; ++index) {
        if (!IsEqualCLSID(classId, *kClasses[index].id)) continue;
        QxClassFactory* factory = CachedFactory(index);
        if (!factory) return E_OUTOFMEMORY;
        return factory->QueryInterface(interfaceId, result);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace qxshell::module

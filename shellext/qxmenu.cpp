// The entry points of qxmenu.dll, the in-process server Explorer loads for context menus.
#include <windows.h>

#include "QxComGuard.h"
#include "QxModule.h"
#include "QxRegistration.h"

using namespace qxshell;

extern "C" {

// Attaching and detaching only keep a handle, a lock and the cached factory: nothing in them
// throws, and the loader's frames are never unwound into.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) noexcept {
    if (reason == DLL_PROCESS_ATTACH) {
        module::Attach(instance);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        module::Detach();
    }
    return TRUE;
}

STDAPI DllCanUnloadNow() { return module::LockCount() == 0 ? S_OK : S_FALSE; }

STDAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* result) {
    return GuardedCall([&] { return module::GetClassObject(classId, interfaceId, result); });
}

STDAPI DllRegisterServer() { return GuardedCall([] { return RegisterServer(); }); }

STDAPI DllUnregisterServer() { return GuardedCall([] { return UnregisterServer(); }); }

}  // extern "C"

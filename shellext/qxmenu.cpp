// The entry points of qxmenu.dll, the in-process server Explorer loads for context menus.
#include <windows.h>

#include "QxComGuard.h"
#include "QxModule.h"
#include "QxRegistration.h"

using namespace qxshell;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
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

#pragma once
// What DllRegisterServer and DllUnregisterServer do: the registry script of resource
// REGISTRY 101, the type library, and the entries the server writes itself so that
// Explorer uses the handler for every file, folder, drive and folder background.
#include <windows.h>

namespace qxshell {

HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace qxshell

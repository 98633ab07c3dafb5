#pragma once
// The server's module: the DLL's instance handle, the lock count that DllCanUnloadNow
// reports, and the one cached class factory. Only these are shared between threads.
#include <windows.h>

#include <string>

namespace qxshell::module {

void Attach(HINSTANCE instance) noexcept;
// Releases the cached class factory.
void Detach() noexcept;

HINSTANCE Instance();
// The DLL's full path, read into a buffer of `limit` characters (cut when longer).
std::wstring FilePath(DWORD limit);
// The DLL's folder with its trailing backslash, from a path read with `limit` characters.
std::wstring Folder(DWORD limit);

// Every live object, every outside reference to the class factory and every
// IClassFactory::LockServer(TRUE) holds one lock.
void Lock();
void Unlock();
LONG LockCount();

// DllGetClassObject's work: the cached factory for our one class, made on first use.
HRESULT GetClassObject(REFCLSID classId, REFIID interfaceId, void** result);

}  // namespace qxshell::module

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
// The longest path the system's file functions take, in characters.
constexpr DWORD kLongPathLimit = 32768;

// The DLL's full path, whole; empty when the system cannot give it.
std::wstring FilePath();
// The DLL's folder with its trailing backslash; empty when its path is unknown.
std::wstring Folder();

// Every live object, every outside reference to the class factory and every
// IClassFactory::LockServer(TRUE) holds one lock.
void Lock();
void Unlock();
LONG LockCount();

// DllGetClassObject's work: the cached factory for one of our classes, made on first use.
HRESULT GetClassObject(REFCLSID classId, REFIID interfaceId, void** result);

}  // namespace qxshell::module

#include "QxRegistration.h"

#include "QXMenu_h.h"
#include "QxModule.h"
#include "QxRegistrar.h"
#include "QxShellHandles.h"

#include <oleauto.h>
#include <shlwapi.h>

#include <string>

namespace qxshell {

namespace {

constexpr UINT kRegistryScriptId = 101;

const wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const wchar_t kUserApprovedKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const wchar_t kFileHandlersKey[] = L"*\\Shellex\\ContextMenuHandlers\\";
const wchar_t kHandlerName[] = L"QXMenuShell";
const wchar_t kDefaultUserKey[] = L".DEFAULT\\Software\\Calden\\QXMenu";

std::wstring ClassIdString() {
    wchar_t text[64];
    StringFromGUID2(CLSID_QXMenuShell, text, 64);
    return text;
}

// The version word's top bit is set on the pre-NT family, which has no approval list.
bool IsNtFamily() { return (GetVersion() & 0x80000000u) == 0; }

bool SetString(HKEY key, const wchar_t* name, const std::wstring& data) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool WriteStrings(HKEY hive, const std::wstring& subKey,
                  std::initializer_list<std::pair<const wchar_t*, std::wstring>> values) {
    qx::TRegKey key;
    if (RegCreateKeyExW(hive, subKey.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Put(), nullptr) !=
        ERROR_SUCCESS)
        return false;
    for (const auto& value : values)
        if (!SetString(key.Get(), value.first, value.second)) return false;
    return true;
}

HRESULT ApproveForMachine(const std::wstring& classId) {
    qx::TRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kApprovedKey, 0, KEY_SET_VALUE, key.Put()) != ERROR_SUCCESS)
        return E_ACCESSDENIED;
    return SetString(key.Get(), classId.c_str(), L"SimpleShlExt extension") ? S_OK : E_ACCESSDENIED;
}

void DeleteValue(HKEY hive, const wchar_t* subKey, const std::wstring& name) {
    qx::TRegKey key;
    if (RegOpenKeyExW(hive, subKey, 0, KEY_SET_VALUE, key.Put()) == ERROR_SUCCESS)
        RegDeleteValueW(key.Get(), name.c_str());
}

HRESULT RunScript(const std::wstring& modulePath, bool registering) {
    std::wstring script;
    if (!QxRegistrar::LoadScript(module::Instance(), kRegistryScriptId, L"REGISTRY", script))
        return HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND);
    QxRegistrar registrar;
    registrar.AddReplacement(L"MODULE", modulePath);
    return registering ? registrar.Register(script) : registrar.Unregister(script);
}

HRESULT RegisterOwnTypeLibrary(const std::wstring& modulePath) {
    qx::TComPtr<ITypeLib> library;
    HRESULT hr = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.Put());
    if (FAILED(hr)) return hr;
    std::wstring helpFolder = modulePath;
    PathRemoveFileSpecW(helpFolder.data());
    helpFolder.resize(wcslen(helpFolder.c_str()));
    std::wstring path = modulePath;
    return RegisterTypeLib(library.Get(), path.data(), helpFolder.empty() ? nullptr : helpFolder.data());
}

HRESULT UnregisterOwnTypeLibrary(const std::wstring& modulePath) {
    qx::TComPtr<ITypeLib> library;
    HRESULT hr = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.Put());
    if (FAILED(hr)) return hr;
    TLIBATTR* attributes = nullptr;
    hr = library->GetLibAttr(&attributes);
    if (FAILED(hr)) return hr;
    const TLIBATTR copy = *attributes;
    library->ReleaseTLibAttr(attributes);
    return UnRegisterTypeLib(copy.guid, copy.wMajorVerNum, copy.wMinorVerNum, copy.lcid, copy.syskind);
}

// The entries the script cannot give: the handler for all files, the server's path as the
// system reports it, the per-user approval and the default user's switch. The first
// failure ends the step; its outcome is not part of the registration's result.
void WriteOwnEntries(const std::wstring& classId) {
    const std::wstring path = module::FilePath();
    if (path.empty()) return;
    if (!WriteStrings(HKEY_CLASSES_ROOT, L"CLSID\\" + classId + L"\\InprocServer32",
                      {{nullptr, path}, {L"ThreadingModel", L"Apartment"}}))
        return;
    if (!WriteStrings(HKEY_CURRENT_USER, kUserApprovedKey, {{classId.c_str(), kHandlerName}})) return;
    if (!WriteStrings(HKEY_CLASSES_ROOT, std::wstring(kFileHandlersKey) + kHandlerName, {{nullptr, classId}})) return;
    WriteStrings(HKEY_USERS, kDefaultUserKey, {{L"Contextmenu", L"1"}});
}

// The entries the server wrote itself, and its per-user approval: an uninstalled handler
// leaves no approval behind.
void DeleteOwnEntries(const std::wstring& classId) {
    DeleteValue(HKEY_CURRENT_USER, kUserApprovedKey, classId);
    qx::TRegKey handlers;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kFileHandlersKey, 0, KEY_READ | KEY_WRITE, handlers.Put()) != ERROR_SUCCESS)
        return;
    RegDeleteKeyW(handlers.Get(), kHandlerName);
    qx::TRegKey classes;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, KEY_READ | KEY_WRITE, classes.Put()) != ERROR_SUCCESS) return;
    RegDeleteTreeW(classes.Get(), classId.c_str());
}

}  // namespace

// Only the classic handler is registered here. Windows 11's command (QxExplorerCommand) is
// registered by the sparse package's manifest, in the package's own registry: Explorer
// takes packaged commands from there alone, and a class written here as well would only be
// one more entry for the uninstaller to find.
HRESULT RegisterServer() {
    // A server that cannot name its own file would register a wrong one.
    const std::wstring modulePath = module::FilePath();
    if (modulePath.empty()) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    const std::wstring classId = ClassIdString();
    if (IsNtFamily()) {
        HRESULT approved = ApproveForMachine(classId);
        if (FAILED(approved)) return approved;
    }
    HRESULT hr = RunScript(modulePath, true);
    if (SUCCEEDED(hr)) hr = RegisterOwnTypeLibrary(modulePath);
    WriteOwnEntries(classId);
    return hr;
}

HRESULT UnregisterServer() {
    const std::wstring classId = ClassIdString();
    if (IsNtFamily()) DeleteValue(HKEY_LOCAL_MACHINE, kApprovedKey, classId);
    DeleteOwnEntries(classId);
    const std::wstring modulePath = module::FilePath();
    HRESULT hr = RunScript(modulePath, false);
    if (SUCCEEDED(hr)) hr = UnregisterOwnTypeLibrary(modulePath);
    return hr;
}

}  // namespace qxshell

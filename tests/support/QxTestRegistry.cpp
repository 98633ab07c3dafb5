/*
 * Gives tests registry keys under the current user's Software\QxMenuTests that are emptied before
 * and after use. It also provides a machine-wide named mutex that serializes test processes. Free
 * functions read, write and delete values, with `view` ORed into the access so a caller can pick a
 * registry view. RegistrySnapshot flattens a key tree into a map, so two snapshots compare
 * directly to show what code under test changed.
 */
#include "QxTestRegistry.h"

#include <stdexcept>
#include <vector>

namespace qxtest {

TestRegistryKey::TestRegistryKey(const std::wstring& name) : subKey_(L"Software\\QxMenuTests\\" + name) {
    // A tree left over from an aborted run is deleted first, so each test starts with an empty
    // key.
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
    RegCreateKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key_.Put(), nullptr);
}

TestRegistryKey::~TestRegistryKey() {
    // The handle is closed before the tree is deleted.
    key_.Reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
}

// Created without initial ownership, then waited for, so every process using the same name runs
// this section one at a time.
NamedLock::NamedLock(const std::wstring& name) : mutex_(CreateMutexW(nullptr, FALSE, (L"qxtest-" + name).c_str())) {
    if (mutex_) WaitForSingleObject(mutex_.Get(), INFINITE);  // an abandoned lock is taken as well
}

NamedLock::~NamedLock() {
    if (mutex_) ReleaseMutex(mutex_.Get());
}

std::wstring RegistryValue::Text() const {
    // The bytes are taken as wchar_t, dropping an odd last byte, and one trailing null is removed:
    // REG_SZ "ab" stored as 6 bytes gives "ab".
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

namespace {

qx::TRegKey OpenKey(HKEY hive, const std::wstring& subKey, REGSAM access) {
    qx::TRegKey key;
    if (RegOpenKeyExW(hive, subKey.c_str(), 0, access, key.Put()) != ERROR_SUCCESS) key.Release();
    return key;
}

void SnapshotKey(HKEY key, const std::wstring& relative, std::map<std::wstring, std::string>& snapshot) {
    // The key itself is recorded as well, so an empty key still shows up in the snapshot.
    snapshot[relative] = "key";
    std::vector<wchar_t> name(16384);
    std::vector<BYTE> data(65536);
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(data.size());
        // The loop ends at the first failing call, normally ERROR_NO_MORE_ITEMS.
        if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
        // The entry name is path|value and the entry holds type:bytes. At the root a REG_DWORD "n"
        // becomes "|n" -> "4:" plus four bytes, and in child "Sub" becomes "\Sub|n".
        snapshot[relative + L"|" + std::wstring(name.data(), nameLength)] =
            std::to_string(type) + ":" + std::string(reinterpret_cast<const char*>(data.data()), size);
    }
    for (DWORD i = 0;; ++i) {
        wchar_t child[256];
        DWORD childLength = 256;
        if (RegEnumKeyExW(key, i, child, &childLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // A child that cannot be opened for reading is left out along with everything below it.
        if (qx::TRegKey opened = OpenKey(key, child, KEY_READ)) SnapshotKey(opened.Get(), relative + L"\\" + child, snapshot);
    }
}

void WriteRegistry(HKEY hive, const std::wstring& subKey, const std::wstring& name, DWORD type, const void* data, DWORD size,
                   REGSAM view) {
    qx::TRegKey key;
    if (RegCreateKeyExW(hive, subKey.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, key.Put(), nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create a test registry key");
    // An empty name stands for the key's default value.
    if (RegSetValueExW(key.Get(), name.empty() ? nullptr : name.c_str(), 0, type, static_cast<const BYTE*>(data), size) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot write a test registry value");
}

}  // namespace

bool RegistryKeyExists(HKEY hive, const std::wstring& subKey, REGSAM view) {
    return static_cast<bool>(OpenKey(hive, subKey, KEY_READ | view));
}

bool ReadRegistryValue(HKEY hive, const std::wstring& subKey, const std::wstring& name, RegistryValue& value,
                       REGSAM view) {
    qx::TRegKey key = OpenKey(hive, subKey, KEY_READ | view);
    if (!key) return false;
    DWORD size = 0;
    const wchar_t* valueName = name.empty() ? nullptr : name.c_str();
    // The first query only learns the size. The second fills the buffer and may report fewer
    // bytes, which the resize keeps.
    LSTATUS status = RegQueryValueExW(key.Get(), valueName, nullptr, &value.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.data.assign(size, '\0');
        status = RegQueryValueExW(key.Get(), valueName, nullptr, &value.type, reinterpret_cast<BYTE*>(value.data.data()), &size);
        value.data.resize(size);
    }
    // False when the key or the value is missing.
    return status == ERROR_SUCCESS;
}

std::map<std::wstring, std::string> RegistrySnapshot(HKEY hive, const std::wstring& subKey) {
    std::map<std::wstring, std::string> snapshot;
    if (qx::TRegKey key = OpenKey(hive, subKey, KEY_READ)) SnapshotKey(key.Get(), L"", snapshot);
    return snapshot;
}

void WriteRegistryString(HKEY hive, const std::wstring& subKey, const std::wstring& name, const std::wstring& data,
                         REGSAM view) {
    // The size counts the terminating null, as REG_SZ data carries it.
    WriteRegistry(hive, subKey, name, REG_SZ, data.c_str(), static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)),
                  view);
}

void WriteRegistryDword(HKEY hive, const std::wstring& subKey, const std::wstring& name, DWORD data, REGSAM view) {
    WriteRegistry(hive, subKey, name, REG_DWORD, &data, sizeof data, view);
}

void DeleteRegistryValue(HKEY hive, const std::wstring& subKey, const std::wstring& name, REGSAM view) {
    // A key that cannot be opened is left alone.
    if (qx::TRegKey key = OpenKey(hive, subKey, KEY_SET_VALUE | view)) RegDeleteValueW(key.Get(), name.c_str());
}

}  // namespace qxtest

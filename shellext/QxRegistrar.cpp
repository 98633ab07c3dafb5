/*
 * Registers and unregisters registry scripts. Run first parses the script, with the replacements,
 * into roots of keys. Registering then walks each root's keys recursively: it creates each key,
 * writes its default value and then its named values, recurses into its subkeys and stops at the
 * first failure. Unregistering walks depth first, deletes values not marked NoRemove, and then
 * deletes a key once nothing is left in it. LoadScript turns a resource's bytes into the script
 * text.
 */
#include "QxRegistrar.h"

#include "QxRegistryScript.h"
#include "QxShellHandles.h"
#include "QxText.h"

#include <cwctype>

namespace qxshell {

namespace {

HRESULT WriteValue(HKEY key, const ScriptValue& value) {
    // A null name writes the key's default value.
    const wchar_t* name = value.name.empty() ? nullptr : value.name.c_str();
    LSTATUS status;
    if (value.type == REG_DWORD) {
        status = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number),
                                sizeof value.number);
    } else {
        status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                                static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
    }
    return HRESULT_FROM_WIN32(status);
}

HRESULT RegisterKeys(HKEY parent, const std::vector<ScriptKey>& keys) {
    for (const ScriptKey& entry : keys) {
        // A failed delete is ignored, as when the key does not exist yet; the key is created next
        // either way.
        if (entry.flag == ScriptFlag::ForceRemove) RegDeleteTreeW(parent, entry.name.c_str());  // key and subtree
        qx::TRegKey key;
        LSTATUS status = RegCreateKeyExW(parent, entry.name.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                         key.Put(), nullptr);
        if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
        HRESULT hr = entry.hasDefault ? WriteValue(key.Get(), entry.defaultValue) : S_OK;
        for (const ScriptValue& value : entry.values)
            if (SUCCEEDED(hr)) hr = WriteValue(key.Get(), value);
        if (SUCCEEDED(hr)) hr = RegisterKeys(key.Get(), entry.subkeys);
        // Keys written before a failure stay in the registry.
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

bool HasSubkeys(HKEY key) {
    DWORD subkeys = 0;
    // A failed query counts as having subkeys, so a key whose contents cannot be checked is kept.
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) != ERROR_SUCCESS ||
           subkeys > 0;
}

// Keys that are missing or cannot be removed are left as they are: removal goes on.
void UnregisterKeys(HKEY parent, const std::vector<ScriptKey>& keys) {
    for (const ScriptKey& entry : keys) {
        bool empty = false;
        {
            qx::TRegKey key;
            if (RegOpenKeyExW(parent, entry.name.c_str(), 0, KEY_READ | KEY_WRITE, key.Put()) != ERROR_SUCCESS)
                continue;
            for (const ScriptValue& value : entry.values)
                if (value.flag != ScriptFlag::NoRemove) RegDeleteValueW(key.Get(), value.name.c_str());
            UnregisterKeys(key.Get(), entry.subkeys);
            empty = !HasSubkeys(key.Get());
        }
        if (entry.flag != ScriptFlag::NoRemove && empty) RegDeleteKeyW(parent, entry.name.c_str());
    }
}

std::wstring Upper(std::wstring text) {
    // Names are stored in upper case, so names that differ only in case share one entry.
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

std::wstring DecodeScript(const BYTE* bytes, DWORD size) {
    // A UTF-16 little-endian byte-order mark. An odd byte is dropped: a size of 11 gives (11 - 2)
    // / 2 = 4 characters.
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes + 2), (size - 2) / sizeof(wchar_t));
    // A UTF-8 byte-order mark is skipped; bytes without any mark are read as UTF-8.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        size -= 3;
    }
    return qx::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

}  // namespace

void QxRegistrar::AddReplacement(const std::wstring& name, const std::wstring& value) {
    // A later value for the same name replaces the earlier one.
    replacements_[Upper(name)] = value;
}

bool QxRegistrar::LoadScript(HINSTANCE module, UINT id, const wchar_t* type, std::wstring& script) {
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!resource) return false;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return false;
    script = DecodeScript(static_cast<const BYTE*>(bytes), SizeofResource(module, resource));
    return true;
}

HRESULT QxRegistrar::Run(const std::wstring& script, bool registering) const {
    std::vector<ScriptRoot> roots;
    // The script is parsed whole first, so a script that cannot be parsed writes or removes
    // nothing.
    if (!ParseRegistryScript(script, replacements_, roots)) return kRegistryScriptError;
    for (const ScriptRoot& root : roots) {
        if (!registering) {
            // Removal ignores failures and goes on through every root; unregistering always
            // returns S_OK once the script parses.
            UnregisterKeys(root.hive, root.keys);
            continue;
        }
        HRESULT hr = RegisterKeys(root.hive, root.keys);
        // Registration stops at the first root that fails, and the roots after it are left
        // unwritten.
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace qxshell

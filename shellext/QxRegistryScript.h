#pragma once
// The parsed form of a registry script (see QxRegistrar.h for the format).
#include "QxPlatformTypes.h"

#include <map>
#include <string>
#include <vector>

namespace qxshell {

enum class ScriptFlag { None, NoRemove, ForceRemove };

struct ScriptValue {
    std::wstring name;  // empty for a key's default value
    DWORD type = REG_SZ;
    std::wstring text;  // REG_SZ data
    DWORD number = 0;   // REG_DWORD data
    ScriptFlag flag = ScriptFlag::None;
};

struct ScriptKey {
    std::wstring name;
    ScriptFlag flag = ScriptFlag::None;
    bool hasDefault = false;
    ScriptValue defaultValue;
    std::vector<ScriptValue> values;
    std::vector<ScriptKey> subkeys;
};

struct ScriptRoot {
    HKEY hive = nullptr;
    std::vector<ScriptKey> keys;
};

// Parses the whole script, replacements applied (keys of `replacements` upper-cased).
// False for any syntax error, unknown root, unknown replacement or unknown value type.
bool ParseRegistryScript(const std::wstring& script, const std::map<std::wstring, std::wstring>& replacements,
                         std::vector<ScriptRoot>& roots);

}  // namespace qxshell

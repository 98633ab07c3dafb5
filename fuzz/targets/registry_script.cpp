// The registry script: malformed scripts are refused, and a script that parses gives keys
// whose names are what its tokens said, with every replacement made. Scripts are read as
// UTF-16 text, as the resource holds them.
#include "QxFuzzCheck.h"
#include "QxRegistryScript.h"

#include <functional>

namespace {

using qxshell::ScriptFlag;
using qxshell::ScriptKey;
using qxshell::ScriptRoot;
using qxshell::ScriptValue;

// A name or text as a quoted token that gives it back: quotes doubled, '%' doubled.
std::wstring Quoted(const std::wstring& text) {
    std::wstring token = L"'";
    for (wchar_t c : text) {
        if (c == L'\'') token += L"''";
        else if (c == L'%') token += L"%%";
        else token.push_back(c);
    }
    return token + L"'";
}

std::wstring Flag(ScriptFlag flag) {
    switch (flag) {
    case ScriptFlag::NoRemove: return L"NoRemove ";
    case ScriptFlag::ForceRemove: return L"ForceRemove ";
    default: return L"";
    }
}

std::wstring Data(const ScriptValue& value) {
    if (value.type == REG_DWORD) return L"d '" + std::to_wstring(value.number) + L"'";
    return L"s " + Quoted(value.text);
}

// The parsed keys written back as a script.
std::wstring Rendered(const std::vector<ScriptKey>& keys) {
    std::wstring text;
    for (const ScriptKey& key : keys) {
        text += Flag(key.flag) + Quoted(key.name);
        if (key.hasDefault) text += L" = " + Data(key.defaultValue);
        text += L" {\n";
        for (const ScriptValue& value : key.values) text += Flag(value.flag) + L"val " + Quoted(value.name) + L" = " + Data(value) + L"\n";
        text += Rendered(key.subkeys) + L"}\n";
    }
    return text;
}

std::wstring HiveName(HKEY hive) {
    if (hive == HKEY_CLASSES_ROOT) return L"HKCR";
    if (hive == HKEY_CURRENT_USER) return L"HKCU";
    if (hive == HKEY_LOCAL_MACHINE) return L"HKLM";
    if (hive == HKEY_USERS) return L"HKU";
    if (hive == HKEY_CURRENT_CONFIG) return L"HKCC";
    QX_FUZZ_CHECK(false, "every root is a known hive");
    return L"";
}

std::wstring Rendered(const std::vector<ScriptRoot>& roots) {
    std::wstring text;
    for (const ScriptRoot& root : roots) text += HiveName(root.hive) + L" {\n" + Rendered(root.keys) + L"}\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring script;
    for (size_t i = 0; i + 1 < size; i += 2) script.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
    const std::map<std::wstring, std::wstring> replacements = {
        {L"MODULE", L"C:\\Program Files\\Qx Menu\\qxmenu.dll"}, {L"CLSID", L"{00000000-0000-0000-0000-000000000000}"}};
    std::vector<qxshell::ScriptRoot> roots;
    const bool parsed = qxshell::ParseRegistryScript(script, replacements, roots);
    if (!parsed) return 0;
    // What was parsed, written back as a script, parses to the same keys and values.
    const std::wstring rendered = Rendered(roots);
    std::vector<qxshell::ScriptRoot> again;
    QX_FUZZ_CHECK(qxshell::ParseRegistryScript(rendered, replacements, again), "the parsed script written back parses");
    QX_FUZZ_CHECK(Rendered(again) == rendered, "and gives the same keys and values");
    return 0;
}

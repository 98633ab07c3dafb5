/*
 * Looks sections and keys up by index, so a lookup never creates them, and turns any absent
 * section, key or value into 0, false or empty, letting the skin loader read any file without its
 * own checks. Writing goes the other way: QxRewrittenKey creates the section and key as needed and
 * empties them, then QxWriteIntegers appends each number in the order given.
 */
#include "QxSkinIniValues.h"

#include "QxIni.h"

#include <algorithm>

TQxIniSection* QxFindSection(TQxIni& ini, const std::wstring& name) {
    int index = ini.IndexOfSection(name);
    return index < 0 ? nullptr : ini.Sections(index);
}

TQxIniKey* QxFindKey(TQxIniSection* section, const std::wstring& name) {
    if (!section) return nullptr;
    int index = section->IndexOfKey(name);
    return index < 0 ? nullptr : section->Keys(index);
}

TQxIniKey* QxFindKey(TQxIni& ini, const std::wstring& section, const std::wstring& name) {
    return QxFindKey(QxFindSection(ini, section), name);
}

int32_t QxIntegerValue(TQxIniKey* key, int index) {
    if (!key || index >= key->ValueCount()) return 0;
    return key->Values(index)->AsInteger();
}

bool QxBooleanValue(TQxIniKey* key, int index) {
    if (!key || index >= key->ValueCount()) return false;
    return key->Values(index)->AsBoolean();
}

std::wstring QxUnquotedValue(TQxIniKey* key, int index) {
    if (!key || index >= key->ValueCount()) return std::wstring();
    return key->Values(index)->Unquoted();
}

// A value of 5000 with a limit of 1024 gives 1024; -3 gives 0.
int32_t QxCountValue(TQxIniKey* key, int32_t limit) {
    return std::clamp(QxIntegerValue(key, 0), 0, limit);
}

TQxIniKey* QxRewrittenKey(TQxIni& ini, const std::wstring& section, const std::wstring& name) {
    // Emptied first, so saving the same skin twice writes each value once instead of appending.
    TQxIniKey* key = ini.Section(section)->Key(name);
    key->Clear();
    return key;
}

void QxWriteIntegers(TQxIni& ini, const std::wstring& section, const std::wstring& name,
                     std::initializer_list<int32_t> values) {
    TQxIniKey* key = QxRewrittenKey(ini, section, name);
    for (int32_t value : values) key->AddValue(std::to_wstring(value));
}

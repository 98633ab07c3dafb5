#pragma once
// Reading and writing the numbers of a skin file's sections. Reading never adds sections,
// keys or values to the document: a missing section, key or value reads as 0 or empty.
#include <cstdint>
#include <initializer_list>
#include <string>

class TQxIni;
class TQxIniSection;
class TQxIniKey;

TQxIniSection* QxFindSection(TQxIni& ini, const std::wstring& name);
TQxIniKey* QxFindKey(TQxIniSection* section, const std::wstring& name);
TQxIniKey* QxFindKey(TQxIni& ini, const std::wstring& section, const std::wstring& name);

// The value at `index` as an integer: 0 when missing or malformed.
int32_t QxIntegerValue(TQxIniKey* key, int index);
bool QxBooleanValue(TQxIniKey* key, int index);
std::wstring QxUnquotedValue(TQxIniKey* key, int index);
// A count of entries: 0 when missing or negative, at most `limit`.
int32_t QxCountValue(TQxIniKey* key, int32_t limit);

// The key found or added, with its values removed, ready to be written.
TQxIniKey* QxRewrittenKey(TQxIni& ini, const std::wstring& section, const std::wstring& name);
void QxWriteIntegers(TQxIni& ini, const std::wstring& section, const std::wstring& name,
                     std::initializer_list<int32_t> values);

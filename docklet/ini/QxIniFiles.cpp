// The INI documents' files: read and written whole through the safe file helpers.
#include "QxIni.h"

#include "QxWin32.h"

void TQxWideStringList::LoadFromFile(const std::wstring& path) {
    if (auto bytes = ReadWholeFile(path)) LoadFromBytes(*bytes);
}

bool TQxWideStringList::SaveToFile(const std::wstring& path) const { return WriteWholeFile(path, SaveToBytes()); }

void TQxIni::LoadFromFile(const std::wstring& path) {
    TQxWideStringList lines;
    lines.LoadFromFile(path);
    LoadFromStrings(lines);
}

bool TQxIni::SaveToFile(const std::wstring& path) const { return WriteWholeFile(path, SaveToBytes()); }

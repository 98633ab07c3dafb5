#pragma once
// INI documents of the docklet's own files (menus, settings, skins): UTF-16 text with a
// byte-order mark, keys with comma-separated values, exact case-sensitive lookups, and a
// canonical layout rewritten whole on every save.
#include "QxOwnedList.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class TQxWideStringList;

class TQxWideStringListItem {
public:
    TQxWideStringListItem(TQxWideStringList* owner, std::wstring text);
    ~TQxWideStringListItem();
    std::wstring Text;

private:
    TQxWideStringList* owner_;
};

class TQxWideStringList {
public:
    int Add(const std::wstring& text);
    int Count() const { return lines_.Count(); }
    const std::wstring& Strings(int index) const { return lines_.At(index)->Text; }
    void Clear() { lines_.Clear(); }

    // Reads lines from the stream's position to its end, replacing what the list held.
    void LoadFromStream(std::istream& stream);
    void LoadFromBytes(const std::string& bytes);
    // A missing file leaves the list as it was; one that cannot be examined or read raises
    // EQxFileError.
    void LoadFromFile(const std::wstring& path);
    // Whether the last load read its bytes exactly: UTF-16 or UTF-8 as they are, not 8-bit text
    // read in the system's code page (a guess) nor UTF-16 with an odd last byte. Only then
    // may the lines be written over the file they came from.
    bool Lossless() const { return lossless_; }
    void SaveToStream(std::ostream& stream) const;
    // The bytes SaveToStream writes: the mark FF FE and the lines in UTF-16LE.
    std::string SaveToBytes() const;
    // Safely replaces the file (WriteWholeFile); false when it held these lines already.
    bool SaveToFile(const std::wstring& path) const;

    TQxOwnedList<TQxWideStringListItem>& Items() { return lines_; }

private:
    TQxOwnedList<TQxWideStringListItem> lines_;
    bool lossless_ = true;
};

class TQxIni;
class TQxIniSection;
class TQxIniKey;

class TQxIniValue {
public:
    TQxIniValue(TQxIniKey* owner, std::wstring text);
    ~TQxIniValue();

    std::wstring Text;

    std::wstring Unquoted() const;
    void SetQuoted(const std::wstring& s);
    bool AsBoolean() const;
    void SetBoolean(bool b);
    // Integer readings repair a value that does not parse to "0".
    int32_t AsInteger();
    void SetInteger(int32_t n);
    int32_t AsInt64();
    void SetInt64(int32_t n);

    TQxIniKey* Key() const { return owner_; }

private:
    TQxIniKey* owner_;
};

class TQxIniKey {
public:
    TQxIniKey(TQxIniSection* owner, std::wstring name);
    ~TQxIniKey();

    const std::wstring& Name() const { return name_; }
    void Clear() { values_.Clear(); }
    int ValueCount() const { return values_.Count(); }
    int AddValue(const std::wstring& text);
    // Grows the key with empty values until the index exists.
    TQxIniValue* Values(int index);
    // Stores the default as the first value when the key holds none.
    TQxIniValue* FirstValue(const std::wstring& defaultText);

    TQxIniSection* Section() const { return owner_; }
    TQxOwnedList<TQxIniValue>& ValueList() { return values_; }

private:
    TQxIniSection* owner_;
    std::wstring name_;
    TQxOwnedList<TQxIniValue> values_;
};

class TQxIniSection {
public:
    TQxIniSection(TQxIni* owner, std::wstring name);
    ~TQxIniSection();

    const std::wstring& Name() const { return name_; }
    void Clear() { keys_.Clear(); }
    int KeyCount() const { return keys_.Count(); }
    TQxIniKey* Keys(int index) const { return keys_.At(index); }
    int IndexOfKey(const std::wstring& name) const;
    int AddKey(const std::wstring& name);
    TQxIniKey* Key(const std::wstring& name);

    TQxIni* Document() const { return owner_; }
    TQxNamedOwnedList<TQxIniKey>& KeyList() { return keys_; }

private:
    TQxIni* owner_;
    std::wstring name_;
    TQxNamedOwnedList<TQxIniKey> keys_;
};

class TQxIni {
public:
    void Clear() { sections_.Clear(); }
    int SectionCount() const { return sections_.Count(); }
    TQxIniSection* Sections(int index) const { return sections_.At(index); }
    int IndexOfSection(const std::wstring& name) const;
    int AddSection(const std::wstring& name);
    TQxIniSection* Section(const std::wstring& name);

    // Merges the file into the document; a missing file changes nothing.
    void LoadFromFile(const std::wstring& path);
    // Merges a file's bytes into the document; false when they were not read exactly
    // (TQxWideStringList::Lossless), so the document must not be written over them.
    bool LoadFromBytes(const std::string& bytes);
    void LoadFromStrings(const TQxWideStringList& lines);
    void SaveToStrings(TQxWideStringList& lines) const;
    // The bytes SaveToFile writes.
    std::string SaveToBytes() const;
    // Safely replaces the file (WriteWholeFile); false when it held this document already.
    bool SaveToFile(const std::wstring& path) const;

    TQxNamedOwnedList<TQxIniSection>& SectionList() { return sections_; }

private:
    TQxNamedOwnedList<TQxIniSection> sections_;
};

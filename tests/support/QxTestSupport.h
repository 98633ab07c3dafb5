#pragma once
// Helpers shared by every test program. Tests use these rather than their own copies.
#include <windows.h>

#include <string>

namespace qxtest {

// A fresh folder under %TEMP%, removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path without a trailing backslash.
    const std::wstring& Path() const { return path_; }
    // Path() + "\" + relative.
    std::wstring operator/(const std::wstring& relative) const { return path_ + L"\\" + relative; }

private:
    std::wstring path_;
};

std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
// Creates the folder and every missing parent.
void MakeFolders(const std::wstring& path);
void DeleteTree(const std::wstring& path);

// UTF-16LE bytes of the text, with the byte-order mark FF FE in front when asked.
std::string Utf16Le(const std::wstring& text, bool withMark = true);
std::string Utf8(const std::wstring& text);

// The folder that holds the running test program (and the DLLs under test).
std::wstring ExeFolder();

// A registry key of the test's own under HKCU\Software\QxMenuTests\<name>, deleted on both ends.
class TestRegistryKey {
public:
    explicit TestRegistryKey(const std::wstring& name);
    ~TestRegistryKey();
    const std::wstring& SubKey() const { return subKey_; }
    HKEY Handle() const { return key_; }

private:
    std::wstring subKey_;
    HKEY key_ = nullptr;
};

}  // namespace qxtest

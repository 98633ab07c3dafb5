/*
 * Gives a program's display name: the FileDescription string from the file's version resource with
 * trailing spaces trimmed, or, when there is none, the file name with its last extension removed.
 */
#include "QxProgramName.h"

#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

std::wstring FileDescription(const std::wstring& path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return {};
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    // The Translation value lists language and code-page pairs, and each pair forms the hex key of
    // one StringFileInfo block.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length))
        return {};
    // The first language that has a description wins, as in the file's properties.
    for (UINT i = 0; i < length / sizeof(Translation); ++i) {
        wchar_t key[64];
        // For example, language 0x0409 and code page 0x04b0 give
        // "\StringFileInfo\040904b0\FileDescription".
        swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileDescription", translations[i].language,
                 translations[i].codePage);
        wchar_t* text = nullptr;
        UINT chars = 0;
        if (VerQueryValueW(block.data(), key, reinterpret_cast<void**>(&text), &chars) && text && *text)
            return std::wstring(text);
    }
    return {};
}

}  // namespace

std::wstring QxProgramName(const std::wstring& path) {
    std::wstring description = FileDescription(path);
    // A description of spaces only counts as none, so the file name is used.
    size_t last = description.find_last_not_of(L' ');
    if (last != std::wstring::npos) return description.substr(0, last + 1);
    // The colon also splits a drive-relative path such as "C:app.exe".
    size_t slash = path.find_last_of(L"\\/:");
    std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of(L'.');
    // A leading dot, as in ".profile", keeps the whole name; "tool.v2.exe" gives "tool.v2".
    return dot == std::wstring::npos || dot == 0 ? file : file.substr(0, dot);
}

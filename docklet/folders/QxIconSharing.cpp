#include "QxIconSharing.h"

#include "QxHandle.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace {

// Types that give each file its own icon whatever the registry says: the system shows their
// files that way on every version.
const wchar_t* const kPerFileExtensions[] = {L".exe", L".scr", L".cpl", L".ico", L".cur",
                                             L".ani", L".lnk", L".url", L".pif"};

// Types whose files hold their icons as pictures of their own, or name where theirs is.
const wchar_t* const kIconHoldingExtensions[] = {L".exe", L".scr", L".cpl", L".ico", L".cur", L".ani", L".lnk"};

bool KeyExists(const std::wstring& path) {
    qx::TRegKey key;
    return RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// A text value, unexpanded; empty when there is none.
std::wstring TextValue(HKEY root, const std::wstring& path, const wchar_t* name) {
    DWORD bytes = 0;
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    if (RegGetValueW(root, path.c_str(), name, flags, nullptr, nullptr, &bytes) != ERROR_SUCCESS || bytes == 0)
        return {};
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, path.c_str(), name, flags, nullptr, text.data(), &bytes) != ERROR_SUCCESS) return {};
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

// A class key of HKEY_CLASSES_ROOT (an extension, a program id, a system association) that
// gives its files icons of their own.
bool ClassGivesPerFileIcons(const std::wstring& classKey) {
    if (classKey.empty()) return false;
    if (TextValue(HKEY_CLASSES_ROOT, classKey + L"\\DefaultIcon", nullptr).find(L"%1") != std::wstring::npos)
        return true;
    if (KeyExists(classKey + L"\\ShellEx\\IconHandler")) return true;
    // A file the shell opens as an object of its own (a library, an archive folder) takes its
    // icon from that object, which may ask the file.
    return KeyExists(classKey + L"\\CLSID");
}

// The program id a type's files open with: the user's choice, else the registered one, each
// followed to its current version.
std::wstring CurrentVersionOf(const std::wstring& progId) {
    if (progId.empty()) return progId;
    std::wstring current = TextValue(HKEY_CLASSES_ROOT, progId + L"\\CurVer", nullptr);
    return current.empty() ? progId : current;
}

}  // namespace

std::wstring QxExtensionKey(const std::wstring& name) {
    size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos || dot == 0) return {};
    std::wstring key = name.substr(dot);
    CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

bool QxTypeHasPerFileIcons(const std::wstring& extension) {
    if (extension.size() < 2) return false;
    if (std::find_if(std::begin(kPerFileExtensions), std::end(kPerFileExtensions),
                     [&](const wchar_t* known) { return extension == known; }) != std::end(kPerFileExtensions))
        return true;
    if (ClassGivesPerFileIcons(extension)) return true;
    const std::wstring userChoice = TextValue(
        HKEY_CURRENT_USER,
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\" + extension + L"\\UserChoice",
        L"ProgId");
    const std::wstring registered = TextValue(HKEY_CLASSES_ROOT, extension, nullptr);
    for (const std::wstring& progId : {userChoice, registered})
        if (ClassGivesPerFileIcons(CurrentVersionOf(progId))) return true;
    if (ClassGivesPerFileIcons(L"SystemFileAssociations\\" + extension)) return true;
    const std::wstring perceived = TextValue(HKEY_CLASSES_ROOT, extension, L"PerceivedType");
    return !perceived.empty() && ClassGivesPerFileIcons(L"SystemFileAssociations\\" + perceived);
}

bool QxTypeHoldsOwnIcons(const std::wstring& extension) {
    return std::find_if(std::begin(kIconHoldingExtensions), std::end(kIconHoldingExtensions),
                        [&](const wchar_t* known) { return extension == known; }) != std::end(kIconHoldingExtensions);
}

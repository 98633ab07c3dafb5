#include "QxFolderListing.h"

#include "QxHandle.h"
#include "QxIconSharing.h"

#include <shellapi.h>

#include <algorithm>

namespace {

bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

TQxFoundEntry Found(const WIN32_FIND_DATAW& data) {
    TQxFoundEntry entry;
    entry.Name = data.cFileName;
    entry.Attributes = data.dwFileAttributes;
    entry.LastWrite = data.ftLastWriteTime;
    entry.Size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return entry;
}

// The user's locale order, ignoring case: what the user sees in the shell. Each name's sort
// key is made once; comparing keys orders names as comparing the names would.
void SortByName(std::vector<TQxFoundEntry>& entries) {
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::wstring& name = entries[i].Name;
        const int length = static_cast<int>(name.size());
        int bytes = LCMapStringW(LOCALE_USER_DEFAULT, flags, name.c_str(), length, nullptr, 0);
        std::string key(static_cast<size_t>(std::max(bytes, 0)), '\0');
        if (bytes <= 0 || LCMapStringW(LOCALE_USER_DEFAULT, flags, name.c_str(), length,
                                       reinterpret_cast<wchar_t*>(key.data()), bytes) != bytes) {
            // No key: the names are compared one pair at a time instead.
            std::stable_sort(entries.begin(), entries.end(), [](const TQxFoundEntry& a, const TQxFoundEntry& b) {
                return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.Name.c_str(),
                                      static_cast<int>(a.Name.size()), b.Name.c_str(),
                                      static_cast<int>(b.Name.size())) == CSTR_LESS_THAN;
            });
            return;
        }
        keys.emplace_back(std::move(key), i);
    }
    // Keys compare as unsigned bytes, which is how the string compares them.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TQxFoundEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

// By the name and the kind alone: the shell names a type from the registry, with nothing
// read from the disk.
bool ShellHasTypeName(const std::wstring& path, DWORD attributes) {
    SHFILEINFOW info{};
    SHGetFileInfoW(path.c_str(), attributes, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
    return info.szTypeName[0] != L'\0';
}

}  // namespace

TQxFolderContents QxReadFolder(const std::wstring& folder) {
    const DWORD skipped = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 0x8 /* volume label */;
    TQxFolderContents contents;
    WIN32_FIND_DATAW data;
    qx::TFindHandle find(FindFirstFileExW((folder + L"*.*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                        nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        const DWORD error = GetLastError();
        // A drive's empty root has no "." entry to find: nothing is there, and that is no fault.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES)
            contents.Error = error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
        return contents;
    }
    do {
        if (IsDotEntry(data.cFileName) || (data.dwFileAttributes & skipped)) continue;
        auto& list = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? contents.Folders : contents.Files;
        list.push_back(Found(data));
    } while (FindNextFileW(find.Get(), &data));
    SortByName(contents.Folders);
    SortByName(contents.Files);
    return contents;
}

bool TQxTypeNames::HasTypeName(const TQxFoundEntry& entry) {
    if (entry.IsFolder()) {
        if (folders_ < 0) folders_ = ShellHasTypeName(folder_ + entry.Name, FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
        return folders_ == 1;
    }
    const std::wstring extension = QxExtensionKey(entry.Name);
    auto known = byExtension_.find(extension);
    if (known != byExtension_.end()) return known->second;
    const bool hasTypeName = ShellHasTypeName(folder_ + entry.Name, FILE_ATTRIBUTE_NORMAL);
    byExtension_.emplace(extension, hasTypeName);
    return hasTypeName;
}

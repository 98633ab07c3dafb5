#pragma once
// A folder's visible entries as a folder menu lists them: subfolders and files apart, each in
// the user's name order, hidden and system entries left out; and whether the shell knows the
// type of a listed entry, which decides whether its caption keeps its extension.
#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct TQxFoundEntry {
    std::wstring Name;
    DWORD Attributes = 0;
    FILETIME LastWrite{};
    uint64_t Size = 0;

    bool IsFolder() const { return (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // Nothing the system keeps of it changed: its kind, attributes, size and last write.
    bool SameAs(const TQxFoundEntry& other) const {
        return Attributes == other.Attributes && Size == other.Size &&
               LastWrite.dwLowDateTime == other.LastWrite.dwLowDateTime &&
               LastWrite.dwHighDateTime == other.LastWrite.dwHighDateTime;
    }
};

struct TQxFolderContents {
    std::vector<TQxFoundEntry> Folders;
    std::vector<TQxFoundEntry> Files;
    // Why the folder could not be read (missing, access denied...); 0 when it was.
    DWORD Error = ERROR_SUCCESS;
};

// The entries of `folder` (a full path ending with a backslash), without "." and "..",
// hidden, system and volume entries; each group sorted as the user's locale sorts names,
// ignoring case. A folder that cannot be read gives nothing, and the system's reason.
TQxFolderContents QxReadFolder(const std::wstring& folder);

// Whether the shell reports a type name for listed entries, asked once per extension (and
// once for all subfolders): the shell names a file's type by its extension.
class TQxTypeNames {
public:
    explicit TQxTypeNames(std::wstring folder) : folder_(std::move(folder)) {}
    bool HasTypeName(const TQxFoundEntry& entry);

private:
    std::wstring folder_;
    std::unordered_map<std::wstring, bool> byExtension_;
    int folders_ = -1;  // not asked yet
};

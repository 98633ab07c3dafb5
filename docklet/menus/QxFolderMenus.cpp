// Folder menus: a folder's subfolders and files listed from the disk whenever the menu opens.
#include "QxMenus.h"

#include "QxHandle.h"
#include "QxMenuImages.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const size_t kShortNameLength = 20;

struct TFolderListing {
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
};

bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

TFolderListing ReadFolder(const std::wstring& folder) {
    const DWORD skipped = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 0x8 /* volume label */;
    TFolderListing listing;
    WIN32_FIND_DATAW data;
    qx::TFindHandle find(FindFirstFileExW((folder + L"*.*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                        nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return listing;
    do {
        if (IsDotEntry(data.cFileName) || (data.dwFileAttributes & skipped)) continue;
        auto& list = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? listing.folders : listing.files;
        list.push_back(folder + data.cFileName);
    } while (FindNextFileW(find.Get(), &data));
    return listing;
}

// The user's locale order, ignoring case: what the user sees in the shell.
void SortByName(std::vector<std::wstring>& paths) {
    std::stable_sort(paths.begin(), paths.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size())) == CSTR_LESS_THAN;
    });
}

// The last path component; the shell hides the extension of a known type, and so do we,
// unless the name is nothing but its extension.
std::wstring Caption(const std::wstring& path, bool hasTypeName) {
    std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    size_t dot = name.find_last_of(L'.');
    if (hasTypeName && dot != std::wstring::npos && dot > 0) name.erase(dot);
    return name;
}

void AddListedEntry(TQxMenu& menu, TQxMenus& owner, const std::wstring& path, TQxItemKind kind) {
    auto* entry = new TQxMenuItem(&menu);
    entry->Kind = kind;
    bool hasTypeName = false;
    entry->Image = owner.ImageFromShellIcon(path, hasTypeName);
    std::wstring caption = Caption(path, hasTypeName);
    entry->Name = ShortenName(caption);
    if (entry->Name != caption) entry->WholeName = std::move(caption);
    if (kind == KindFolder) {
        entry->FolderPath = path + L"\\";
    } else {
        entry->Target = path;
        entry->ShowMode = 3;
    }
}

// The folder as the system names it: "." steps and doubled separators gone, so the listed
// paths are the ones the shell recognises (icons, type names, launching).
std::wstring FullFolderPath(const std::wstring& folder) {
    DWORD size = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    if (size == 0) return folder;
    std::wstring full(size, L'\0');
    DWORD length = GetFullPathNameW(folder.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return folder;
    full.resize(length);
    return WithTrailingBackslash(full);
}

}  // namespace

std::wstring ShortenName(const std::wstring& text) {
    if (text.size() <= kShortNameLength) return text;
    // A character outside the basic plane is two units: it is kept whole or left out.
    size_t cut = kShortNameLength;
    if (IS_HIGH_SURROGATE(text[cut - 1])) --cut;
    return text.substr(0, cut) + L"...";
}

void TQxMenu::ListFolder() {
    items_.Clear();
    if (FolderPath.empty() || !owner_) return;
    const std::wstring folder = FullFolderPath(owner_->ResolvePath(WithTrailingBackslash(FolderPath)));
    TFolderListing listing = ReadFolder(folder);
    SortByName(listing.folders);
    SortByName(listing.files);
    for (const auto& path : listing.folders) AddListedEntry(*this, *owner_, path, KindFolder);
    if (!listing.folders.empty() && !listing.files.empty()) new TQxMenuItem(this);
    for (const auto& path : listing.files) AddListedEntry(*this, *owner_, path, KindShortcut);
}

TQxMenu* TQxMenus::FolderMenuFor(const TQxMenuItem& entry) {
    const std::wstring path = WithTrailingBackslash(entry.FolderPath);
    // A folder entry without a folder would otherwise match every ordinary menu.
    if (path.empty()) return nullptr;
    for (int i = 0; i < MenuCount(); ++i)
        if (Menus(i)->FolderPath == path) return Menus(i);
    auto* menu = new TQxMenu(this);
    menu->Persistent = 0;
    menu->Name = entry.FolderPath;
    menu->FolderPath = path;
    menu->ListFolder();
    return menu;
}

void TQxMenus::DropFolderListings() {
    for (int i = 0; i < MenuCount(); ++i)
        if (!Menus(i)->FolderPath.empty()) Menus(i)->ItemList().Clear();
}

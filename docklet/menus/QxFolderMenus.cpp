// Folder menus: a folder's subfolders and files listed whenever the menu opens, from the disk
// or, while the system reports the folder unchanged, from its last reading.
#include "QxMenus.h"

#include "QxFolderIcons.h"
#include "QxFolderListing.h"
#include "QxFolderSnapshots.h"
#include "QxSystemErrorText.h"

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

const size_t kShortNameLength = 20;

// What a folder menu shows when its folder holds nothing to list, or cannot be read.
const wchar_t* const kEmptyFolderCaption = L"\uFF08\u7A7A\uFF09";              // （空）
const wchar_t* const kUnreadableFolderCaption = L"\u65E0\u6CD5\u6253\u5F00\u6B64\u6587\u4EF6\u5939";  // 无法打开此文件夹

void AddInertRow(TQxMenu& menu, std::wstring caption) {
    auto* row = new TQxMenuItem(&menu);
    row->Kind = KindShortcut;
    row->Inert = true;
    // Whole: the menu's width limit ends a long reason in an ellipsis.
    row->Name = std::move(caption);
}

// The first row says the folder could not be opened, the second why, in the system's words.
void AddUnreadableRows(TQxMenu& menu, DWORD error) {
    AddInertRow(menu, kUnreadableFolderCaption);
    AddInertRow(menu, qx::SystemErrorText(error));
}

// The entry's whole name; the shell hides the extension of a known type, and so do we, unless
// the name is nothing but its extension.
std::wstring Caption(const TQxFoundEntry& found, TQxTypeNames& typeNames) {
    std::wstring name = found.Name;
    size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0 && typeNames.HasTypeName(found)) name.erase(dot);
    return name;
}

void AddListedEntry(TQxMenu& menu, const std::wstring& folder, const TQxFoundEntry& found, TQxTypeNames& typeNames,
                    std::vector<TQxListedRow>& rows) {
    rows.push_back(TQxListedRow{menu.ItemCount(), &found});
    auto* entry = new TQxMenuItem(&menu);
    std::wstring caption = Caption(found, typeNames);
    entry->Name = ShortenName(caption);
    // The row shows the shortened name; screen readers read the whole one.
    if (entry->Name != caption) entry->WholeName = std::move(caption);
    if (found.IsFolder()) {
        entry->Kind = KindFolder;
        entry->FolderPath = folder + found.Name + L"\\";
    } else {
        entry->Kind = KindShortcut;
        entry->Target = folder + found.Name;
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

// The names first, each row with an icon it can show at once; the shell's icons follow.
void TQxMenu::ListFolder() {
    if (owner_) owner_->FolderIcons().Cancel(*this);
    items_.Clear();
    if (FolderPath.empty() || !owner_) return;
    const std::wstring folder = FullFolderPath(owner_->ResolvePath(WithTrailingBackslash(FolderPath)));
    const std::shared_ptr<const TQxFolderContents> contents = owner_->FolderSnapshots().Read(folder);
    TQxTypeNames typeNames(folder);
    std::vector<TQxListedRow> rows;
    rows.reserve(contents->Folders.size() + contents->Files.size());
    for (const TQxFoundEntry& found : contents->Folders) AddListedEntry(*this, folder, found, typeNames, rows);
    if (!contents->Folders.empty() && !contents->Files.empty()) new TQxMenuItem(this);
    for (const TQxFoundEntry& found : contents->Files) AddListedEntry(*this, folder, found, typeNames, rows);
    if (contents->Error != ERROR_SUCCESS)
        AddUnreadableRows(*this, contents->Error);
    else if (rows.empty())
        AddInertRow(*this, kEmptyFolderCaption);
    owner_->FolderIcons().Show(*this, folder, rows);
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
    return menu;
}

void TQxMenus::DropFolderListings() {
    for (int i = 0; i < MenuCount(); ++i) {
        TQxMenu* menu = Menus(i);
        if (menu->FolderPath.empty()) continue;
        folderIcons_->Cancel(*menu);
        menu->ItemList().Clear();
    }
}

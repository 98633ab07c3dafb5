#include "QxFolderMenus.h"

#include "QxDriveKinds.h"
#include "QxFolderListing.h"
#include "QxTexts.h"
#include "QxWin32.h"

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

const size_t kShortNameLength = 20;
// Folders whose last reading is kept while they do not change.
const size_t kRememberedFolders = 16;

void AddInertRow(TQxMenu& menu, std::wstring caption) {
    auto* row = new TQxMenuItem(&menu);
    row->Kind = KindShortcut;
    row->Inert = true;
    // Whole: the menu's width limit ends a long reason in an ellipsis.
    row->Name = std::move(caption);
}

// The first row says the folder could not be opened, the second why, in the system's words.
void AddUnreadableRows(TQxMenu& menu, DWORD error) {
    AddInertRow(menu, QxText(QX_TEXT_CANNOT_OPEN_FOLDER));
    AddInertRow(menu, QxSystemReason(error));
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

TQxFolderMenus::TQxFolderMenus(TQxMenus& menus)
    : menus_(menus), icons_(menus), snapshots_(kRememberedFolders), readAhead_([this] { return Arrived(); }) {
    menus_.SetObserver(this);
}

void TQxFolderMenus::SetNotifyWindow(HWND window, UINT message) {
    notifyWindow_ = window;
    notifyMessage_ = message;
}

// On the reading's thread: only the note is posted.
bool TQxFolderMenus::Arrived() {
    return !notifyWindow_ || PostMessageW(notifyWindow_, notifyMessage_, 0, 0) != FALSE;
}

std::wstring TQxFolderMenus::FolderOf(const TQxMenu& menu) const {
    return FullFolderPath(menus_.ResolvePath(WithTrailingBackslash(menu.FolderPath)));
}

std::wstring TQxFolderMenus::FolderOf(const TQxMenuItem& entry) const {
    return FullFolderPath(menus_.ResolvePath(WithTrailingBackslash(entry.FolderPath)));
}

void TQxFolderMenus::ReadAhead(const TQxMenuItem* entry) {
    if (!entry || entry->Kind != KindFolder || entry->FolderPath.empty()) {
        // A network folder's reading goes on for the menu that waits for it.
        if (waiting_.empty()) readAhead_.Cancel();
        return;
    }
    const std::wstring folder = FolderOf(*entry);
    if (!snapshots_.Unchanged(folder)) readAhead_.Start(folder);
}

bool TQxFolderMenus::ReadingArrived(const TQxMenu& menu) const {
    return Waiting(menu) && readAhead_.Arrived(FolderOf(menu));
}

// The last reading while it holds; else the one read ahead (waited for while it is under way);
// else one made now, except of a network folder (none then: its reading has started).
std::shared_ptr<const TQxFolderContents> TQxFolderMenus::Contents(const std::wstring& folder, TQxDriveKind drive) {
    if (std::shared_ptr<const TQxFolderContents> kept = snapshots_.Unchanged(folder)) return kept;
    const bool network = drive == TQxDriveKind::Network;
    if (std::optional<TQxFolderReading> reading = readAhead_.Take(folder, network ? 0 : INFINITE))
        return snapshots_.Keep(folder, std::move(*reading));
    if (!network) return snapshots_.Keep(folder, QxReadFolderWatched(folder, drive));
    readAhead_.Start(folder);
    return nullptr;
}

TQxFolderMenus::~TQxFolderMenus() {
    icons_.Shutdown();
    menus_.SetObserver(nullptr);
}

// The names first, each row with an icon it can show at once; the shell's icons follow.
void TQxFolderMenus::List(TQxMenu& menu) {
    icons_.Cancel(menu);
    waiting_.erase(&menu);
    menu.ItemList().Clear();
    if (menu.FolderPath.empty()) return;
    const std::wstring folder = FolderOf(menu);
    // Asked once per listing: telling a disk from an ejectable one asks its device.
    const TQxDriveKind drive = QxDriveKindOf(folder);
    const std::shared_ptr<const TQxFolderContents> contents = Contents(folder, drive);
    if (!contents) {
        AddInertRow(menu, QxText(QX_TEXT_READING_FOLDER));
        waiting_.insert(&menu);
        return;
    }
    TQxTypeNames typeNames(folder);
    std::vector<TQxListedRow> rows;
    rows.reserve(contents->Folders.size() + contents->Files.size());
    for (const TQxFoundEntry& found : contents->Folders) AddListedEntry(menu, folder, found, typeNames, rows);
    if (!contents->Folders.empty() && !contents->Files.empty()) new TQxMenuItem(&menu);
    for (const TQxFoundEntry& found : contents->Files) AddListedEntry(menu, folder, found, typeNames, rows);
    if (contents->Error != ERROR_SUCCESS)
        AddUnreadableRows(menu, contents->Error);
    else if (rows.empty())
        AddInertRow(menu, QxText(QX_TEXT_EMPTY_FOLDER));
    icons_.Show(menu, folder, rows, drive == TQxDriveKind::Network);
}

void TQxFolderMenus::EntriesGoing(const TQxMenu& menu) noexcept {
    icons_.Cancel(menu);
    waiting_.erase(&menu);
}

// The cached pictures the rows and the remembered listings point at go.
void TQxFolderMenus::ImagesGoing() noexcept { icons_.Forget(); }

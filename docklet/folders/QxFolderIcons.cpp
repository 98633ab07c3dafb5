/*
 * Fills the images of a folder menu's rows. Each listing first gets the images remembered from the
 * folder's last listing, or a neutral folder or document placeholder; the other rows go as one
 * ticketed job to the icon worker. Jobs queue until StartWaitingJobs runs on the dock's thread,
 * prompted by a posted note when a notify window is set. The worker posts the same note when
 * results arrive, and Deliver maps each result by ticket and position back to its menu row.
 * Cancel, Forget and Shutdown drop tickets, so late results find no owner and are ignored.
 */
#include "QxFolderIcons.h"


#include "QxGdiPlus.h"
#include "QxHandle.h"
#include "QxIconSharing.h"
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenus.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Folders whose last listing is remembered for the next opening.
const size_t kRememberedFolders = 16;

// What an entry of a folder menu opens, as the listing made it.
std::wstring ListedPath(const TQxMenuItem& entry) {
    // The last character of FolderPath is cut, so it compares equal to the folder + name path a
    // lookup holds.
    if (entry.Kind == KindFolder && !entry.FolderPath.empty()) return entry.FolderPath.substr(0, entry.FolderPath.size() - 1);
    return entry.Target;
}

}  // namespace

TQxFolderIcons::TQxFolderIcons(TQxMenus& menus) : menus_(menus) {}

TQxFolderIcons::~TQxFolderIcons() { Shutdown(); }

void TQxFolderIcons::SetNotifyWindow(HWND window, UINT message) {
    notifyWindow_ = window;
    notifyMessage_ = message;
}

void TQxFolderIcons::Show(TQxMenu& menu, const std::wstring& folder, const std::vector<TQxListedRow>& rows,
                          bool byType) {
    // A lookup still pending for this menu belongs to an older listing and is dropped first.
    Cancel(menu);
    TFolderMemory& memory = MemoryOf(folder);
    // MemoryOf has just given the folder a new use number; it also marks the entries this listing
    // keeps.
    const uint64_t listing = memory.LastUse;
    TPending pending;
    pending.Folder = folder;
    pending.ByType = byType;
    for (const TQxListedRow& row : rows) {
        const TQxFoundEntry& found = *row.Entry;
        TQxMenuItem* entry = menu.Items(row.Row);
        auto remembered = memory.Entries.find(found.Name);
        // A remembered image is reused only when SameAs holds against the entry just found;
        // otherwise the row is looked up again.
        if (remembered != memory.Entries.end() && remembered->second.Entry.SameAs(found)) {
            entry->Image = remembered->second.Image;
            remembered->second.Listing = listing;
            continue;
        }
        entry->Image = Placeholder(found.IsFolder());
        pending.Rows.push_back(TPendingRow{row.Row, folder + found.Name, found});
    }
    // What this listing did not show unchanged (gone, or changed and looked up again) is forgotten.
    for (auto item = memory.Entries.begin(); item != memory.Entries.end();)
        item = item->second.Listing == listing ? std::next(item) : memory.Entries.erase(item);
    // With nothing to look up, or after Shutdown, the rows keep what they got above.
    if (pending.Rows.empty() || shutDown_) return;
    Submit(menu, std::move(pending), 0);
}

// The rows from `firstShown` on, as many as a menu shows, are looked up first and go back
// together; the others follow in their order.
void TQxFolderIcons::Submit(TQxMenu& menu, TPending pending, int32_t firstShown) {
    // Computed in 64 bits so a first row near the int32 limit cannot overflow, with at least one
    // row shown: firstShown 10 and 20 visible rows mark rows 10 to 29.
    const int64_t shownEnd = int64_t{firstShown} + std::max(menus_.Engine().MaxVisibleItems, 1);
    auto shown = [&](const TPendingRow& row) { return row.Row >= firstShown && row.Row < shownEnd; };
    // Shown rows move to the front in their order, so each lookup's position equals its index in
    // pending.Rows, which Deliver relies on.
    std::stable_partition(pending.Rows.begin(), pending.Rows.end(), shown);
    TQxIconJob job;
    for (const TPendingRow& row : pending.Rows) {
        TQxIconLookup lookup;
        lookup.Path = row.Path;
        lookup.Folder = row.Entry.IsFolder();
        if (!lookup.Folder) lookup.Extension = QxExtensionKey(row.Entry.Name);
        // Since shown rows come first, FirstBatch ends as their count: three shown rows give 3.
        if (shown(row)) job.FirstBatch = job.Lookups.size() + 1;
        job.Lookups.push_back(std::move(lookup));
    }
    job.Ticket = pending.Ticket = ++lastTicket_;
    job.ImageSize = menus_.Engine().ImageSize;
    job.ByType = pending.ByType;
    // The job lists the shell icons the menus hold already, by system index or by own-icon key.
    for (int i = 0; i < menus_.ImageCount(); ++i) {
        const TQxMenuImage* image = menus_.Images(i);
        if (image->Source != ImageSourceShellIcon) continue;
        if (image->FilePath.empty())
            job.KnownIcons.push_back(image->IconIndex);
        else
            job.KnownOwnIcons.push_back(image->FilePath);
    }
    // The ticket maps back to the menu and the menu to its rows; Cancel removes both.
    byTicket_[job.Ticket] = &menu;
    pending_[&menu] = std::move(pending);
    waiting_.push_back(std::move(job));
    // Without a window, the jobs start at once. With one, a single note covers every job submitted
    // until StartWaitingJobs clears startNoted_, and a failed post starts them here.
    if (!notifyWindow_) {
        StartWaitingJobs();
    } else if (!startNoted_) {
        startNoted_ = PostMessageW(notifyWindow_, notifyMessage_, 0, 0) != FALSE;
        if (!startNoted_) StartWaitingJobs();
    }
}

void TQxFolderIcons::LookUpFirst(TQxMenu& menu, int32_t firstShown) {
    auto found = pending_.find(&menu);
    if (found == pending_.end() || shutDown_) return;
    // The rows are moved out before Cancel erases them from pending_.
    TPending pending = std::move(found->second);
    Cancel(menu);
    // What arrived already stays; a row whose answer was the neutral icon itself is asked again.
    auto arrived = [&](const TPendingRow& row) {
        // A row past the menu's end, or one now opening another path, is dropped along with those
        // already answered.
        if (row.Row >= menu.ItemCount()) return true;
        const TQxMenuItem& entry = *menu.Items(row.Row);
        return ListedPath(entry) != row.Path || entry.Image != Placeholder(row.Entry.IsFolder());
    };
    pending.Rows.erase(std::remove_if(pending.Rows.begin(), pending.Rows.end(), arrived), pending.Rows.end());
    // The rows are resubmitted under a new ticket, with those visible from firstShown first.
    if (!pending.Rows.empty()) Submit(menu, std::move(pending), firstShown);
}

void TQxFolderIcons::Cancel(const TQxMenu& menu) {
    auto pending = pending_.find(&menu);
    if (pending == pending_.end()) return;
    const uint64_t ticket = pending->second.Ticket;
    pending_.erase(pending);
    byTicket_.erase(ticket);
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [ticket](const TQxIconJob& job) { return job.Ticket == ticket; }),
                   waiting_.end());
    // The worker may already hold the job; any answer it still gives would find no ticket in
    // Deliver.
    if (worker_) worker_->Cancel(ticket);
}

bool TQxFolderIcons::Pending(const TQxMenu& menu) const { return pending_.count(&menu) != 0; }

void TQxFolderIcons::Deliver(const TRowsChanged& changed) {
    // Queued jobs are started as well, so one posted note serves both purposes.
    StartWaitingJobs();
    if (!worker_) return;
    TQxIconBatch batch = worker_->TakeResults();
    std::vector<std::pair<TQxMenu*, std::vector<int>>> rowsChanged;
    for (TQxIconResult& result : batch.Results) {
        auto owner = byTicket_.find(result.Ticket);
        if (owner == byTicket_.end()) continue;
        TQxMenu* menu = owner->second;
        TPending& pending = pending_[menu];
        // A position beyond the rows is ignored.
        if (result.Position >= pending.Rows.size()) continue;
        const TPendingRow& row = pending.Rows[result.Position];
        // The listing is the one the lookup was made for: each row still opens what it did.
        if (row.Row >= menu->ItemCount() || ListedPath(*menu->Items(row.Row)) != row.Path) continue;
        // An own icon is found or added by its key first; failing that, the system index reuses a
        // held image or adds the square.
        TQxMenuImage* image = result.OwnIcon.empty() ? nullptr : OwnIconImage(result.OwnIcon, std::move(result.Square));
        if (!image && result.IconIndex >= 0) {
            image = menus_.ShellIconImage(result.IconIndex);
            if (!image) image = menus_.AddShellIconImage(result.IconIndex, std::move(result.Square));
        }
        // Only images found are remembered, under the entry's name; MemoryOf may evict the least
        // used folder here.
        if (image) MemoryOf(pending.Folder).Entries[row.Entry.Name] = TRemembered{row.Entry, image};
        TQxMenuItem* entry = menu->Items(row.Row);
        // A row already showing that image is not reported.
        if (entry->Image == image) continue;
        entry->Image = image;
        auto rows = std::find_if(rowsChanged.begin(), rowsChanged.end(),
                                 [menu](const auto& item) { return item.first == menu; });
        // Changed rows are grouped per menu in first-seen order, so each menu gets one callback.
        if (rows == rowsChanged.end()) rows = rowsChanged.insert(rowsChanged.end(), {menu, {}});
        rows->second.push_back(row.Row);
    }
    for (uint64_t ticket : batch.Finished) {
        auto owner = byTicket_.find(ticket);
        if (owner == byTicket_.end()) continue;
        // A finished ticket's rows are dropped, and any row it never answered keeps the
        // placeholder.
        pending_.erase(owner->second);
        byTicket_.erase(owner);
    }
    if (changed)
        for (auto& [menu, rows] : rowsChanged) changed(*menu, rows);
}

bool TQxFolderIcons::Settle(DWORD milliseconds, const TRowsChanged& changed) {
    StartWaitingJobs();
    if (worker_) worker_->WaitUntilIdle(milliseconds);
    Deliver(changed);
    // True only when no menu has a lookup left, including lookups still running after the wait.
    return pending_.empty();
}

void TQxFolderIcons::Forget() {
    while (!pending_.empty()) Cancel(*pending_.begin()->first);
    ForgetListings();
    // The placeholders are asked of the shell afresh on their next use.
    std::fill(std::begin(placeholders_), std::end(placeholders_), nullptr);
    std::fill(std::begin(placeholdersMade_), std::end(placeholdersMade_), false);
}

void TQxFolderIcons::ForgetListings() { memory_.clear(); }

void TQxFolderIcons::Shutdown() {
    shutDown_ = true;
    // After this, Show and LookUpFirst return early and StartWaitingJobs starts nothing, because
    // shutDown_ is set.
    worker_.reset();
    waiting_.clear();
    pending_.clear();
    byTicket_.clear();
}

// The shell's icon of any folder or of a document of no known type, asked by attributes
// alone: nothing on the disk is read.
TQxMenuImage* TQxFolderIcons::Placeholder(bool folder) {
    const size_t slot = folder ? 0 : 1;
    // A slot is made only once, even when the shell fails, so a failure keeps giving nullptr until
    // Forget.
    if (placeholdersMade_[slot]) return placeholders_[slot];
    placeholdersMade_[slot] = true;
    const wchar_t* name = folder ? L"folder" : L"document";
    const DWORD attributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(name, attributes, &info, sizeof info,
                        SHGFI_SYSICONINDEX | SHGFI_OPENICON | SHGFI_USEFILEATTRIBUTES))
        return nullptr;
    TQxMenuImage* image = menus_.ShellIconImage(info.iIcon);
    if (!image) {
        SHFILEINFOW iconInfo{};
        // The icon handle is fetched only when the menus hold no image for that system index.
        SHGetFileInfoW(name, attributes, &iconInfo, sizeof iconInfo, SHGFI_ICON | SHGFI_OPENICON | SHGFI_USEFILEATTRIBUTES);
        qx::TIconHandle icon(iconInfo.hIcon);
        if (icon) image = menus_.AddShellIconImage(info.iIcon, QxShellIconSquare(icon.Get(), menus_.Engine().ImageSize));
    }
    placeholders_[slot] = image;
    return image;
}

// A file's own icon is cached beside the system list's under its key, which it keeps where
// an image file's picture keeps its path; its index is none, so no lookup by index finds it.
TQxMenuImage* TQxFolderIcons::OwnIconImage(const std::wstring& key, TQxGpBitmap square) {
    for (int i = 0; i < menus_.ImageCount(); ++i) {
        TQxMenuImage* image = menus_.Images(i);
        if (image->Source == ImageSourceShellIcon && image->FilePath == key) return image;
    }
    // With no key match and no picture, nullptr lets Deliver fall back to the system index.
    if (!square) return nullptr;
    auto* image = new TQxMenuImage(&menus_, ImageSourceShellIcon, std::move(square));
    image->IconIndex = -1;
    image->FilePath = key;
    return image;
}

TQxFolderIcons::TFolderMemory& TQxFolderIcons::MemoryOf(const std::wstring& folder) {
    auto found = memory_.find(folder);
    if (found == memory_.end()) {
        // With 16 folders remembered, the one with the lowest use number is evicted before a new
        // one is added.
        if (memory_.size() >= kRememberedFolders) {
            auto oldest = std::min_element(memory_.begin(), memory_.end(), [](const auto& a, const auto& b) {
                return a.second.LastUse < b.second.LastUse;
            });
            memory_.erase(oldest);
        }
        found = memory_.emplace(folder, TFolderMemory{}).first;
    }
    // Each call gives the folder a rising use number, which serves both eviction and the listing
    // mark in Show.
    found->second.LastUse = ++uses_;
    return found->second;
}

void TQxFolderIcons::StartWaitingJobs() {
    // Cleared first, so the next Submit posts a new note.
    startNoted_ = false;
    if (waiting_.empty() || shutDown_) return;
    // The worker is made on first need; its callback runs on the worker's thread.
    if (!worker_) worker_ = std::make_unique<TQxIconWorker>([this] { return Arrived(); });
    // The worker draws the icons' pictures with the session this thread started.
    QxGdiPlusEnsureStarted();
    // The queue is swapped out whole, which leaves waiting_ empty.
    std::vector<TQxIconJob> jobs = std::exchange(waiting_, {});
    for (TQxIconJob& job : jobs) worker_->Submit(std::move(job));
}

// On the worker's thread: only the note is posted.
bool TQxFolderIcons::Arrived() {
    // Without a window this reports true; a failed post returns false to the worker.
    return !notifyWindow_ || PostMessageW(notifyWindow_, notifyMessage_, 0, 0) != FALSE;
}

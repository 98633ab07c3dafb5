#pragma once
// The icons of folder menus. A listing shows its names at once: each row with the icon it had
// when the folder was last listed, if nothing of the entry changed since, else a neutral one
// (the shell's folder or document icon). The other icons are looked up by the icon worker,
// the rows a menu shows first, and put in place as their batches arrive; the window showing
// the menu then paints those rows again. A listing that is replaced or dropped stops its
// lookups.
#include "QxFolderListing.h"
#include "QxIconWorker.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TQxMenus;
class TQxMenu;
class TQxMenuImage;

// A row of a listing and the entry it shows.
struct TQxListedRow {
    int32_t Row = 0;
    const TQxFoundEntry* Entry = nullptr;
};

class TQxFolderIcons {
public:
    // Told which rows of which menu have their icons now.
    using TRowsChanged = std::function<void(TQxMenu& menu, const std::vector<int>& rows)>;

    explicit TQxFolderIcons(TQxMenus& menus);
    ~TQxFolderIcons();
    TQxFolderIcons(const TQxFolderIcons&) = delete;
    TQxFolderIcons& operator=(const TQxFolderIcons&) = delete;

    // A window of this thread that answers `message` with Deliver. With one, lookups start once
    // the current message has been handled, so the first frame of a menu goes out before
    // them; without one they start at once, and Settle takes their icons.
    void SetNotifyWindow(HWND window, UINT message);

    // Gives the rows of a menu just listed from `folder` (a full path ending with a backslash)
    // their first icons, and has the others looked up. Replaces the menu's earlier listing.
    // `byType`: the folder lies across a network, and every icon is its type's.
    void Show(TQxMenu& menu, const std::wstring& folder, const std::vector<TQxListedRow>& rows, bool byType);
    // The menu's rows from `firstShown` on have come into view: those still to be looked up
    // go first.
    void LookUpFirst(TQxMenu& menu, int32_t firstShown);
    // The menu's listing goes: its lookups stop.
    void Cancel(const TQxMenu& menu);
    // Whether icons of the menu's listing are still to come.
    bool Pending(const TQxMenu& menu) const;

    // Starts the lookups that wait and puts in place every icon that arrived.
    void Deliver(const TRowsChanged& changed = {});
    // Waits (at most that long) until every lookup is done, then delivers; whether all were.
    bool Settle(DWORD milliseconds, const TRowsChanged& changed = {});

    // The cached images go: every listing stops and nothing of them is remembered.
    void Forget();
    // Nothing of earlier listings is remembered: the next listing of any folder looks all its
    // icons up again.
    void ForgetListings();
    // The worker stops for good; later listings keep their first icons.
    void Shutdown();

private:
    struct TRemembered {
        TQxFoundEntry Entry;
        TQxMenuImage* Image = nullptr;
        uint64_t Listing = 0;  // the last listing that showed it unchanged
    };
    struct TFolderMemory {
        std::unordered_map<std::wstring, TRemembered> Entries;  // by name
        uint64_t LastUse = 0;
    };
    struct TPendingRow {
        int32_t Row = 0;
        std::wstring Path;
        TQxFoundEntry Entry;
    };
    struct TPending {
        uint64_t Ticket = 0;
        std::wstring Folder;
        bool ByType = false;
        std::vector<TPendingRow> Rows;  // by lookup position
    };

    void Submit(TQxMenu& menu, TPending pending, int32_t firstShown);
    TQxMenuImage* Placeholder(bool folder);
    TQxMenuImage* OwnIconImage(const std::wstring& key, TQxGpBitmap square);
    TFolderMemory& MemoryOf(const std::wstring& folder);
    void StartWaitingJobs();
    bool Arrived();

    TQxMenus& menus_;
    HWND notifyWindow_ = nullptr;
    UINT notifyMessage_ = 0;
    bool startNoted_ = false;
    bool shutDown_ = false;
    uint64_t lastTicket_ = 0;
    uint64_t uses_ = 0;
    std::unique_ptr<TQxIconWorker> worker_;
    std::vector<TQxIconJob> waiting_;
    std::unordered_map<const TQxMenu*, TPending> pending_;
    std::unordered_map<uint64_t, TQxMenu*> byTicket_;
    std::unordered_map<std::wstring, TFolderMemory> memory_;
    TQxMenuImage* placeholders_[2] = {};
    bool placeholdersMade_[2] = {};
};

#pragma once
// Folder menus: a folder's subfolders and files listed whenever its menu opens, from the disk
// or, while the system reports the folder unchanged, from its last reading; the names at
// once, the shell's icons as the worker finds them.
#include "QxFolderIcons.h"
#include "QxFolderReadAhead.h"
#include "QxFolderSnapshots.h"
#include "QxMenus.h"

#include <windows.h>

#include <string>
#include <unordered_set>

class TQxFolderMenus final : public IQxMenusObserver {
public:
    // Watches the menus for menus and pictures that go, until it goes itself.
    explicit TQxFolderMenus(TQxMenus& menus);
    // The icon worker stops before anything it was asked about goes.
    ~TQxFolderMenus();
    TQxFolderMenus(const TQxFolderMenus&) = delete;
    TQxFolderMenus& operator=(const TQxFolderMenus&) = delete;

    // A window of this thread that answers `message` with ListArrived: told when a folder
    // read on its own thread (a network folder) is there.
    void SetNotifyWindow(HWND window, UINT message);

    // Replaces the menu's entries with a fresh listing of its FolderPath: subfolders, a
    // separator, files; one row that cannot be chosen when there is nothing to list, two
    // when the folder cannot be read (that it cannot, and the system's reason). A folder
    // read ahead is taken as it is, waiting for its reading when it is under way; a network
    // folder is never read here: until its reading arrives it shows one row "正在读取…".
    void List(TQxMenu& menu);
    // Whether the menu shows the row that waits for its folder's reading.
    bool Waiting(const TQxMenu& menu) const { return waiting_.count(&menu) != 0; }
    // Whether the reading a waiting menu waits for is there: listing it again shows it.
    bool ReadingArrived(const TQxMenu& menu) const;

    // The entry has just been highlighted: the folder it opens is read on a thread of its
    // own, unless its last reading still holds; a highlight that is no folder entry stops it.
    void ReadAhead(const TQxMenuItem* entry);
    TQxFolderReadAhead& ReadAheadReading() { return readAhead_; }
    // What a window that is about to show the menu asks: a folder menu is listed afresh,
    // other menus stay as they are.
    void ListIfFolder(TQxMenu& menu) {
        if (!menu.FolderPath.empty()) List(menu);
    }

    // The icons of the listings, looked up away from this thread.
    TQxFolderIcons& Icons() { return icons_; }
    // The last readings of folders, kept while the system reports them unchanged.
    TQxFolderSnapshots& Snapshots() { return snapshots_; }

    void EntriesGoing(const TQxMenu& menu) noexcept override;
    void ImagesGoing() noexcept override;

private:
    std::wstring FolderOf(const TQxMenu& menu) const;
    std::wstring FolderOf(const TQxMenuItem& entry) const;
    std::shared_ptr<const TQxFolderContents> Contents(const std::wstring& folder, TQxDriveKind drive);
    bool Arrived();

    TQxMenus& menus_;
    TQxFolderIcons icons_;
    TQxFolderSnapshots snapshots_;
    TQxFolderReadAhead readAhead_;
    std::unordered_set<const TQxMenu*> waiting_;
    HWND notifyWindow_ = nullptr;
    UINT notifyMessage_ = 0;
};

// The text itself below 21 characters, else its first 20 followed by "...".
std::wstring ShortenName(const std::wstring& text);

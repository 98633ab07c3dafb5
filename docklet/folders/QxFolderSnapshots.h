#pragma once
// The last reading of the folders whose menus opened lately, each with the system's change
// notification on its folder: opened again while the system has reported no change in it
// (no entry added, removed or renamed, no attribute, size or write time changed) and the
// folder's own write time is the same, a folder is not read again, and its menu still shows
// what the folder holds. The write time changes with the entries added, removed or renamed at
// once, where a notification may come a moment after the change. A folder written within two
// seconds before its reading is read again at its next opening: write times are kept too
// coarsely to tell a change made right after the reading. Only folders on fixed
// local drives that stay are watched: a watch holds the folder open, which must not keep a
// drive from being ejected; network folders report changes unreliably. A watch holds the
// folder (and every folder above it) from being renamed, moved or removed, so the owner
// forgets them all soon after the menus close.
#include "QxDriveKinds.h"
#include "QxFolderListing.h"
#include "QxHandle.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

// A folder's reading with what tells later whether it still holds: the watch armed before it
// (none where folders are not watched, or when the folder was written just before), and the
// folder's own write time.
struct TQxFolderReading {
    qx::TChangeWatchHandle Watch;
    FILETIME FolderWritten{};
    std::shared_ptr<const TQxFolderContents> Contents;
};

// Reads the folder (a full path ending with a backslash), on a drive of that kind, as
// QxReadFolder does, with its watch; on any thread.
TQxFolderReading QxReadFolderWatched(const std::wstring& folder, TQxDriveKind drive);

class TQxFolderSnapshots {
public:
    explicit TQxFolderSnapshots(size_t capacity) : capacity_(capacity) {}

    // The last reading while nothing changed since; none otherwise.
    std::shared_ptr<const TQxFolderContents> Unchanged(const std::wstring& folder);
    // A reading made elsewhere (ahead of the opening) becomes the folder's last one.
    std::shared_ptr<const TQxFolderContents> Keep(const std::wstring& folder, TQxFolderReading reading);
    // Every folder is read again at its next opening; the watches are closed.
    void Forget() { snapshots_.clear(); }
    // The folders remembered, each holding a watch open.
    size_t Count() const { return snapshots_.size(); }

private:
    struct TSnapshot : TQxFolderReading {
        uint64_t LastUse = 0;
    };

    void Remember(const std::wstring& folder, TQxFolderReading snapshot);

    size_t capacity_;
    uint64_t uses_ = 0;
    std::unordered_map<std::wstring, TSnapshot> snapshots_;
};

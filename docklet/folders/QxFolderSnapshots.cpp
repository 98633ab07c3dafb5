/*
 * Reads a folder with a change notification armed first, and keeps such readings by path so a
 * folder opened again is not reread while it provably holds the same entries. QxReadFolderWatched
 * records the folder's write time and drops the watch when that time is unreadable or too recent.
 * Unchanged hands back a kept reading only while its watch is unsignalled and the write time
 * matches. Keep replaces the folder's entry, and Remember evicts the least recently used entry at
 * capacity.
 */
#include "QxFolderSnapshots.h"


#include <windows.h>

#include <algorithm>
#include <utility>

namespace {

const DWORD kChangesThatShow = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                               FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                               FILE_NOTIFY_CHANGE_LAST_WRITE;

// Armed before the folder is read: a change while it is read shows at the next opening.
qx::TChangeWatchHandle Watch(const std::wstring& folder, TQxDriveKind drive) {
    // Other drives get an empty handle, so Keep never remembers their readings.
    if (drive != TQxDriveKind::Fixed) return {};
    return qx::TChangeWatchHandle(FindFirstChangeNotificationW(folder.c_str(), FALSE, kChangesThatShow));
}

bool NothingReported(const qx::TChangeWatchHandle& watch) {
    // A zero timeout only polls. An empty handle or a signalled one both count as a reported
    // change.
    return watch && WaitForSingleObject(watch.Get(), 0) == WAIT_TIMEOUT;
}

bool FolderWritten(const std::wstring& folder, FILETIME& written) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(folder.c_str(), GetFileExInfoStandard, &data)) return false;
    written = data.ftLastWriteTime;
    return true;
}

// File systems keep write times coarsely (FAT to two seconds, others to a clock tick): a folder
// written this recently before its reading may change again with the same time, so its
// reading is not kept.
bool WrittenJustBefore(const FILETIME& written, const FILETIME& readAt) {
    const ULONGLONG kTwoSeconds = 2ULL * 10000000ULL;  // in 100 ns units
    const ULONGLONG writtenUnits = (ULONGLONG{written.dwHighDateTime} << 32) | written.dwLowDateTime;
    const ULONGLONG readUnits = (ULONGLONG{readAt.dwHighDateTime} << 32) | readAt.dwLowDateTime;
    // For example, with a write at T, a read at T+1.5 s gives T+2 s > T+1.5 s, so the reading is
    // not kept; a read at T+3 s is kept.
    return writtenUnits + kTwoSeconds > readUnits;
}

bool WrittenAt(const std::wstring& folder, const FILETIME& time) {
    FILETIME written{};
    // An exact match is required; an unreadable folder counts as changed.
    return FolderWritten(folder, written) && CompareFileTime(&written, &time) == 0;
}

}  // namespace

TQxFolderReading QxReadFolderWatched(const std::wstring& folder, TQxDriveKind drive) {
    TQxFolderReading reading;
    reading.Watch = Watch(folder, drive);
    FILETIME readAt{};
    GetSystemTimeAsFileTime(&readAt);
    if (reading.Watch &&
        (!FolderWritten(folder, reading.FolderWritten) || WrittenJustBefore(reading.FolderWritten, readAt)))
        reading.Watch.Reset();
    reading.Contents = std::make_shared<const TQxFolderContents>(QxReadFolder(folder));
    return reading;
}

std::shared_ptr<const TQxFolderContents> TQxFolderSnapshots::Unchanged(const std::wstring& folder) {
    auto known = snapshots_.find(folder);
    if (known == snapshots_.end()) return nullptr;
    // Both checks are needed: the write time changes at once, while a notification may lag behind
    // the change.
    if (NothingReported(known->second.Watch) && WrittenAt(folder, known->second.FolderWritten)) {
        known->second.LastUse = ++uses_;
        return known->second.Contents;
    }
    // Erasing the stale entry closes its watch.
    snapshots_.erase(known);
    return nullptr;
}

std::shared_ptr<const TQxFolderContents> TQxFolderSnapshots::Keep(const std::wstring& folder, TQxFolderReading reading) {
    std::shared_ptr<const TQxFolderContents> contents = reading.Contents;
    // Erasing first closes the old watch even when the new reading has none to keep.
    snapshots_.erase(folder);
    if (reading.Watch) Remember(folder, std::move(reading));
    return contents;
}

void TQxFolderSnapshots::Remember(const std::wstring& folder, TQxFolderReading snapshot) {
    if (capacity_ == 0) return;
    if (snapshots_.size() >= capacity_) {
        // A linear scan picks the entry with the smallest use count.
        auto oldest = std::min_element(snapshots_.begin(), snapshots_.end(), [](const auto& a, const auto& b) {
            return a.second.LastUse < b.second.LastUse;
        });
        snapshots_.erase(oldest);
    }
    snapshots_.emplace(folder, TSnapshot{std::move(snapshot), ++uses_});
}

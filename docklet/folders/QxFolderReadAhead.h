#pragma once
// A folder read on a thread of its own before its menu opens: when the entry that opens it is
// highlighted, the reading starts, so that when the hover delay has passed the names are
// there; and a folder on a network is always read this way, never on the dock's thread. One
// reading at a time: starting another, or cancelling, abandons the one before (its thread
// finishes on its own and its result goes).
#include "QxFolderSnapshots.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct TQxReadAheadState;

class TQxFolderReadAhead {
public:
    // `arrived` runs on the reading's thread once its reading is there; it only posts a note
    // to the thread that takes it. It never runs once the read-ahead is gone.
    explicit TQxFolderReadAhead(std::function<bool()> arrived = {});
    // Never waits for a reading under way.
    ~TQxFolderReadAhead();
    TQxFolderReadAhead(const TQxFolderReadAhead&) = delete;
    TQxFolderReadAhead& operator=(const TQxFolderReadAhead&) = delete;

    // Starts reading `folder` (a full path ending with a backslash) unless that reading is
    // under way or there already; any other reading is abandoned.
    void Start(const std::wstring& folder);
    void Cancel();
    // The folder of the reading started last and not taken or cancelled; empty without one.
    const std::wstring& Folder() const { return folder_; }
    // Whether the reading of `folder` is there.
    bool Arrived(const std::wstring& folder) const;
    // The reading of `folder`, waiting for it at most `milliseconds` when it was started and
    // is under way; nothing when none was started for it or the time ran out (it then goes on).
    std::optional<TQxFolderReading> Take(const std::wstring& folder, DWORD milliseconds);

private:
    std::function<bool()> arrived_;
    std::wstring folder_;
    std::shared_ptr<TQxReadAheadState> state_;
};

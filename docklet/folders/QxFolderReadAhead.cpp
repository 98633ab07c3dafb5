/*
 * Reads one folder at a time on a thread of its own. The thread holds its own share of the state,
 * so the read-ahead may go first. The reading is done outside the lock, then stored under it and
 * signalled through Done. Take waits on Done and moves the reading out under the same lock.
 * Abandon marks the state so that a late reading is dropped.
 */
#include "QxFolderReadAhead.h"

#include "QxExclusiveLock.h"
#include "QxHandle.h"
#include "QxLibraryThread.h"

#include <utility>

// What the reading's thread shares with the read-ahead, which may be gone before it ends.
struct TQxReadAheadState {
    SRWLOCK Lock = SRWLOCK_INIT;
    bool Abandoned = false;
    std::optional<TQxFolderReading> Reading;
    std::function<bool()> Arrived;
    // Manual reset: once set, Done stays signalled, so Arrived can test it any number of times
    // before Take.
    qx::TKernelHandle Done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

namespace {

void Read(TQxReadAheadState& state, const std::wstring& folder) {
    TQxFolderReading reading = QxReadFolderWatched(folder, QxDriveKindOf(folder));
    // The reading is stored under the lock, so Abandon and Take never wait for the disk.
    TQxExclusiveLock hold(state.Lock);
    // An abandoned reading's watch closes here, with the reading.
    if (state.Abandoned) return;
    state.Reading = std::move(reading);
    SetEvent(state.Done.Get());
    // This runs while the lock is held, so a Cancel from the destructor waits until it returns.
    if (state.Arrived) state.Arrived();
}

void Abandon(const std::shared_ptr<TQxReadAheadState>& state) {
    if (!state) return;
    TQxExclusiveLock hold(state->Lock);
    state->Abandoned = true;
    state->Reading.reset();
}

}  // namespace

TQxFolderReadAhead::TQxFolderReadAhead(std::function<bool()> arrived) : arrived_(std::move(arrived)) {}

TQxFolderReadAhead::~TQxFolderReadAhead() { Cancel(); }

void TQxFolderReadAhead::Start(const std::wstring& folder) {
    if (state_ && folder == folder_) return;
    Cancel();
    auto state = std::make_shared<TQxReadAheadState>();
    state->Arrived = arrived_;
    // Without the event nothing starts, and state_ stays empty.
    if (!state->Done) return;
    if (!QxStartLibraryThread([state, folder] { Read(*state, folder); })) return;
    state_ = std::move(state);
    folder_ = folder;
}

void TQxFolderReadAhead::Cancel() {
    Abandon(state_);
    state_.reset();
    folder_.clear();
}

bool TQxFolderReadAhead::Arrived(const std::wstring& folder) const {
    // A zero wait only tests the event; it never blocks.
    return state_ && folder == folder_ && WaitForSingleObject(state_->Done.Get(), 0) == WAIT_OBJECT_0;
}

std::optional<TQxFolderReading> TQxFolderReadAhead::Take(const std::wstring& folder, DWORD milliseconds) {
    if (!state_ || folder != folder_) return std::nullopt;
    if (WaitForSingleObject(state_->Done.Get(), milliseconds) != WAIT_OBJECT_0) return std::nullopt;
    std::optional<TQxFolderReading> reading;
    {
        TQxExclusiveLock hold(state_->Lock);
        reading = std::move(state_->Reading);
        state_->Abandoned = true;
    }
    state_.reset();
    folder_.clear();
    return reading;
}

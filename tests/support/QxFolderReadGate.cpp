/*
 * Sends the program's own FindFirstFileExW calls through GatedFindFirst, which records each one
 * and, unless it comes from the thread that made the gate, waits on a manual-reset event that
 * Close resets and Open sets. All of it lives in one process-wide GateState behind a mutex, so
 * each new gate takes over the owner thread and starts with no readings.
 */
#include "QxFolderReadGate.h"

#include "QxHandle.h"

#include <mutex>

namespace qxtest {

namespace {

using TFindFirst = HANDLE(WINAPI*)(LPCWSTR, FINDEX_INFO_LEVELS, LPVOID, FINDEX_SEARCH_OPS, LPVOID, DWORD);

// Never destroyed: a gated call may still be on its way out when the gate object goes.
struct GateState {
    std::mutex lock;
    TFindFirst original = nullptr;
    DWORD owner = 0;
    // Manual-reset and made signalled: the gate starts open, and one SetEvent releases every
    // waiting thread at once.
    qx::TKernelHandle open{CreateEventW(nullptr, TRUE, TRUE, nullptr)};
    int waiting = 0;
    int inside = 0;
    std::vector<FolderReading> readings;
};

GateState& State() {
    static GateState* state = new GateState;
    return *state;
}

HANDLE WINAPI GatedFindFirst(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID data, FINDEX_SEARCH_OPS search,
                             LPVOID filter, DWORD flags) noexcept {
    GateState& gate = State();
    const bool own = GetCurrentThreadId() == gate.owner;
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        gate.readings.push_back(FolderReading{pattern ? pattern : L"", own});
        ++gate.inside;
        // A call counts as waiting only if the event is not set at this moment, so Waiting()
        // reports calls actually held at a closed gate.
        if (!own && WaitForSingleObject(gate.open.Get(), 0) != WAIT_OBJECT_0) ++gate.waiting;
    }
    if (!own) WaitForSingleObject(gate.open.Get(), INFINITE);
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        if (!own && gate.waiting > 0) --gate.waiting;
    }
    HANDLE result = gate.original(pattern, level, data, search, filter, flags);
    // The real call's last error is kept and set again after the bookkeeping, so the caller sees
    // that error.
    const DWORD error = GetLastError();
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        --gate.inside;
    }
    SetLastError(error);
    return result;
}

}  // namespace

FolderReadGate::FolderReadGate(bool closed) {
    GateState& gate = State();
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        gate.owner = GetCurrentThreadId();
        gate.waiting = 0;
        gate.readings.clear();
    }
    if (closed) Close();
    patch_ = std::make_unique<ImportPatch>("kernel32.dll", "FindFirstFileExW", reinterpret_cast<void*>(&GatedFindFirst));
    gate.original = reinterpret_cast<TFindFirst>(patch_->Original());
}

FolderReadGate::~FolderReadGate() {
    Open();
    // Checks every 10 ms, for about ten seconds at most.
    for (int waited = 0; waited < 10000; waited += 10) {
        {
            std::lock_guard<std::mutex> hold(State().lock);
            if (State().inside == 0) break;
        }
        Sleep(10);
    }
}

void FolderReadGate::Close() { ResetEvent(State().open.Get()); }

void FolderReadGate::Open() { SetEvent(State().open.Get()); }

int FolderReadGate::Waiting() const {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().waiting;
}

std::vector<FolderReading> FolderReadGate::Readings() const {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().readings;
}

int FolderReadGate::ReadingsOf(const std::wstring& folder, bool ownThread) const {
    int count = 0;
    for (const FolderReading& reading : Readings())
        count += reading.OwnThread == ownThread && reading.Pattern == folder + L"*.*";
    return count;
}

}  // namespace qxtest

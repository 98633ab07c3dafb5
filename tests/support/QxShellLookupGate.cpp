/*
 * Swaps the module's import of SHGetFileInfoW for GatedGetFileInfo, which records each call and
 * holds calls from other threads on a manual-reset event until the event is set. All bookkeeping
 * lives in one process-wide GateState behind a mutex. Each new gate therefore takes over as owner
 * and resets the records a previous gate left, but not the count of calls inside.
 */
#include "QxShellLookupGate.h"

#include "QxHandle.h"

#include <shellapi.h>

#include <mutex>

namespace qxtest {

namespace {

using TGetFileInfo = DWORD_PTR(WINAPI*)(LPCWSTR, DWORD, SHFILEINFOW*, UINT, UINT);

// Never destroyed: a gated call may still be on its way out when the gate object goes.
struct GateState {
    std::mutex lock;
    TGetFileInfo original = nullptr;
    DWORD owner = 0;
    // The event is manual-reset and created signalled, so the gate starts open and setting it
    // releases every waiting call at once.
    qx::TKernelHandle open{CreateEventW(nullptr, TRUE, TRUE, nullptr)};
    bool failing = false;
    int waiting = 0;
    int inside = 0;
    std::vector<std::wstring> indexLookups;
    std::vector<std::wstring> ownerIndexLookups;
    size_t calls = 0;
};

GateState& State() {
    static GateState* state = new GateState;
    return *state;
}

DWORD_PTR WINAPI GatedGetFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags) noexcept {
    GateState& gate = State();
    // The owner's calls skip the gate and the call count; only the paths of their icon-index
    // lookups are kept.
    if (GetCurrentThreadId() == gate.owner) {
        if (flags & SHGFI_SYSICONINDEX) {
            std::lock_guard<std::mutex> hold(gate.lock);
            gate.ownerIndexLookups.push_back(path ? path : L"");
        }
        return gate.original(path, attributes, info, size, flags);
    }
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        ++gate.inside;
        ++gate.calls;
        if (flags & SHGFI_SYSICONINDEX) gate.indexLookups.push_back(path ? path : L"");
        // A call counts as waiting only when the gate was already closed as it came in.
        if (WaitForSingleObject(gate.open.Get(), 0) != WAIT_OBJECT_0) ++gate.waiting;
    }
    WaitForSingleObject(gate.open.Get(), INFINITE);
    bool failing = false;
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        if (gate.waiting > 0) --gate.waiting;
        // failing is read after the wait, so OpenFailing also makes calls that were already
        // waiting return 0.
        failing = gate.failing;
    }
    DWORD_PTR result = failing ? 0 : gate.original(path, attributes, info, size, flags);
    std::lock_guard<std::mutex> hold(gate.lock);
    --gate.inside;
    return result;
}

}  // namespace

ShellLookupGate::ShellLookupGate(bool closed) : ShellLookupGate(GetModuleHandleW(nullptr), closed) {}

ShellLookupGate::ShellLookupGate(HMODULE module, bool closed) {
    GateState& gate = State();
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        gate.owner = GetCurrentThreadId();
        gate.failing = false;
        gate.waiting = 0;
        gate.indexLookups.clear();
        gate.ownerIndexLookups.clear();
        gate.calls = 0;
    }
    // Closing happens before the patch, so no call reaches an open gate in between.
    if (closed) Close();
    patch_ = std::make_unique<ImportPatch>(module, "shell32.dll", "SHGetFileInfoW",
                                           reinterpret_cast<void*>(&GatedGetFileInfo));
    gate.original = reinterpret_cast<TGetFileInfo>(patch_->Original());
}

// A call whose thread was ended by force never leaves: the wait gives up after a while.
ShellLookupGate::~ShellLookupGate() {
    Open();
    // Gives up after 10 seconds of 10 ms polls.
    for (int waited = 0; waited < 10000 && Inside() > 0; waited += 10) Sleep(10);
}

void ShellLookupGate::Close() { ResetEvent(State().open.Get()); }

void ShellLookupGate::Open() { SetEvent(State().open.Get()); }

void ShellLookupGate::OpenFailing() {
    {
        std::lock_guard<std::mutex> hold(State().lock);
        State().failing = true;
    }
    Open();
}

int ShellLookupGate::Waiting() const {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().waiting;
}

std::vector<std::wstring> ShellLookupGate::IndexLookups() const {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().indexLookups;
}

std::vector<std::wstring> ShellLookupGate::OwnIndexLookups() const {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().ownerIndexLookups;
}

int ShellLookupGate::Inside() const {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().inside;
}

size_t ShellLookupGate::Calls() const {
    std::lock_guard<std::mutex> hold(State().lock);
    return State().calls;
}

}  // namespace qxtest

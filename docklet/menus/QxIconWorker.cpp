#include "QxIconWorker.h"

#include "QxIconSharing.h"
#include "QxMenuImages.h"

#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// A thread with nothing to do ends after this long; the next listing starts another.
const ULONGLONG kLingerMilliseconds = 5000;
// While a job runs, what it found goes back at least this often.
const ULONGLONG kBatchMilliseconds = 30;
// How long the end of the worker waits for the lookup under way before it ends the thread by
// force: a lookup that takes longer hangs (a shell extension that never answers, or one that
// waits for the loader lock, which the thread unloading this library holds).
const DWORD kStopMilliseconds = 5000;

class TExclusive {
public:
    explicit TExclusive(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~TExclusive() { ReleaseSRWLockExclusive(&lock_); }
    TExclusive(const TExclusive&) = delete;
    TExclusive& operator=(const TExclusive&) = delete;

private:
    SRWLOCK& lock_;
};

HANDLE NewEvent(bool manualReset, bool signalled) { return CreateEventW(nullptr, manualReset, signalled, nullptr); }

// The system's own ExitThread, run as an asynchronous procedure call on a parked thread: the
// thread ends in system code and never returns into this library, which may be gone by then.
PAPCFUNC SystemExitThread() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC exitThread = kernel ? GetProcAddress(kernel, "ExitThread") : nullptr;
    return reinterpret_cast<PAPCFUNC>(reinterpret_cast<void (*)()>(exitThread));
}

TQxGpBitmap IconSquare(const std::wstring& path, int32_t size) {
    SHFILEINFOW info{};
    SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_OPENICON);
    qx::TIconHandle icon(info.hIcon);
    return icon ? QxShellIconSquare(icon.Get(), size) : TQxGpBitmap();
}

void DispatchWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

struct TQxIconWorker::TJob {
    explicit TJob(TQxIconJob job) : Job(std::move(job)) {}
    TQxIconJob Job;
    std::atomic<bool> Cancelled{false};
};

TQxIconWorker::TQxIconWorker(std::function<bool()> arrived)
    : arrived_(std::move(arrived)),
      wake_(NewEvent(false, false)),
      idle_(NewEvent(true, true)),
      parked_(NewEvent(true, false)),
      never_(NewEvent(true, false)) {}

TQxIconWorker::~TQxIconWorker() {
    {
        TExclusive hold(lock_);
        stopping_ = true;
        queue_.clear();
        if (current_) current_->Cancelled = true;
    }
    if (wake_) SetEvent(wake_.Get());
    // The library may be unloading: the thread's own end waits for the loader lock, so only
    // its parking is waited for.
    EndThread(false);
}

void TQxIconWorker::Submit(TQxIconJob job) {
    auto entry = std::make_shared<TJob>(std::move(job));
    bool running = false;
    {
        TExclusive hold(lock_);
        queue_.push_back(std::move(entry));
        ResetEvent(idle_.Get());
        running = state_ == TState::Running;
    }
    if (running) {
        SetEvent(wake_.Get());
        return;
    }
    // No thread, or one on its way out: that one ends first, then a new one takes the queue.
    EndThread(true);
    StartThread();
}

void TQxIconWorker::Cancel(uint64_t ticket) {
    TExclusive hold(lock_);
    auto ofTicket = [ticket](const std::shared_ptr<TJob>& job) { return job->Job.Ticket == ticket; };
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), ofTicket), queue_.end());
    if (current_ && current_->Job.Ticket == ticket) current_->Cancelled = true;
    if (queue_.empty() && !current_) SetEvent(idle_.Get());
    auto& results = outbox_.Results;
    results.erase(std::remove_if(results.begin(), results.end(),
                                 [ticket](const TQxIconResult& result) { return result.Ticket == ticket; }),
                  results.end());
    auto& finished = outbox_.Finished;
    finished.erase(std::remove(finished.begin(), finished.end(), ticket), finished.end());
}

TQxIconBatch TQxIconWorker::TakeResults() {
    TExclusive hold(lock_);
    noted_ = false;
    return std::exchange(outbox_, TQxIconBatch{});
}

bool TQxIconWorker::WaitUntilIdle(DWORD milliseconds) {
    return idle_ && WaitForSingleObject(idle_.Get(), milliseconds) == WAIT_OBJECT_0;
}

void TQxIconWorker::StartThread() {
    {
        TExclusive hold(lock_);
        state_ = TState::Running;
    }
    if (wake_ && idle_ && parked_ && never_) {
        ResetEvent(parked_.Get());
        thread_.Reset(CreateThread(nullptr, 0, &TQxIconWorker::ThreadMain, this, 0, nullptr));
    }
    if (thread_) return;
    // Without a thread the jobs end at once: their rows keep the icons they show.
    TExclusive hold(lock_);
    state_ = TState::None;
    for (const auto& job : queue_) outbox_.Finished.push_back(job->Job.Ticket);
    queue_.clear();
    if (idle_) SetEvent(idle_.Get());
}

void TQxIconWorker::EndThread(bool waitForEnd) {
    if (!thread_) return;
    static const PAPCFUNC exitThread = SystemExitThread();
    const bool parked = WaitForSingleObject(parked_.Get(), kStopMilliseconds) == WAIT_OBJECT_0;
    if (!parked || !exitThread || !QueueUserAPC(exitThread, thread_.Get(), 0)) TerminateThread(thread_.Get(), 0);
    if (waitForEnd) WaitForSingleObject(thread_.Get(), INFINITE);
    thread_.Reset();
    TExclusive hold(lock_);
    state_ = TState::None;
}

DWORD WINAPI TQxIconWorker::ThreadMain(void* self) noexcept {
    auto* worker = static_cast<TQxIconWorker*>(self);
    try {
        worker->Run();
    } catch (...) {
        // The rows of the job under way keep the icons they show.
    }
    {
        TExclusive hold(worker->lock_);
        worker->state_ = TState::Ending;
        worker->current_.reset();
    }
    worker->Park();
    return 0;
}

void TQxIconWorker::Run() {
    // Unloading may be what stops the thread: uninitialising COM then could wait for the
    // loader lock; the system cleans up after the thread when it ends.
    struct TComScope {
        bool initialised;
        const std::atomic<bool>& stopping;
        ~TComScope() {
            if (initialised && !stopping) CoUninitialize();
        }
    } com{SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)), stopping_};
    while (std::shared_ptr<TJob> job = NextJob()) {
        Process(*job);
        TExclusive hold(lock_);
        current_.reset();
        if (queue_.empty()) SetEvent(idle_.Get());
    }
}

std::shared_ptr<TQxIconWorker::TJob> TQxIconWorker::NextJob() {
    const ULONGLONG deadline = GetTickCount64() + kLingerMilliseconds;
    for (;;) {
        ULONGLONG now = GetTickCount64();
        {
            TExclusive hold(lock_);
            if (stopping_) return nullptr;
            if (!queue_.empty()) {
                current_ = std::move(queue_.front());
                queue_.pop_front();
                return current_;
            }
            if (now >= deadline) {
                state_ = TState::Ending;
                return nullptr;
            }
        }
        // A single-threaded apartment answers its messages while it waits.
        HANDLE wake = wake_.Get();
        if (MsgWaitForMultipleObjectsEx(1, &wake, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 + 1)
            DispatchWaitingMessages();
    }
}

void TQxIconWorker::Process(TJob& job) {
    const TQxIconJob& work = job.Job;
    std::unordered_set<int32_t> known(work.KnownIcons.begin(), work.KnownIcons.end());
    std::unordered_map<std::wstring, bool> perFileIcons;  // by extension
    std::unordered_map<std::wstring, int32_t> typeIcons;  // by extension, for types that share one
    TQxIconBatch batch;
    ULONGLONG lastSent = GetTickCount64();
    for (size_t i = 0; i < work.Lookups.size(); ++i) {
        if (job.Cancelled || stopping_) return;
        const TQxIconLookup& lookup = work.Lookups[i];
        bool shared = false;
        if (!lookup.Folder) {
            auto decided = perFileIcons.find(lookup.Extension);
            if (decided == perFileIcons.end())
                decided = perFileIcons.emplace(lookup.Extension, QxTypeHasPerFileIcons(lookup.Extension)).first;
            shared = !decided->second;
        }
        TQxIconResult result;
        result.Ticket = work.Ticket;
        result.Position = i;
        auto typeIcon = shared ? typeIcons.find(lookup.Extension) : typeIcons.end();
        if (typeIcon != typeIcons.end()) {
            result.IconIndex = typeIcon->second;
        } else {
            SHFILEINFOW info{};
            if (SHGetFileInfoW(lookup.Path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_OPENICON))
                result.IconIndex = info.iIcon;
            if (shared) typeIcons.emplace(lookup.Extension, result.IconIndex);
        }
        if (result.IconIndex >= 0 && known.insert(result.IconIndex).second) {
            result.Square = IconSquare(lookup.Path, work.ImageSize);
            if (!result.Square) known.erase(result.IconIndex);
        }
        batch.Results.push_back(std::move(result));
        const ULONGLONG now = GetTickCount64();
        if (i + 1 == work.FirstBatch || now - lastSent >= kBatchMilliseconds) {
            Send(job, batch);
            lastSent = now;
        }
    }
    batch.Finished.push_back(work.Ticket);
    Send(job, batch);
}

void TQxIconWorker::Send(const TJob& job, TQxIconBatch& batch) {
    bool note = false;
    {
        TExclusive hold(lock_);
        if (!job.Cancelled && !stopping_) {
            for (auto& result : batch.Results) outbox_.Results.push_back(std::move(result));
            outbox_.Finished.insert(outbox_.Finished.end(), batch.Finished.begin(), batch.Finished.end());
            note = !noted_;
            noted_ = true;
        }
    }
    batch = TQxIconBatch{};
    if (note && arrived_ && !arrived_()) {
        TExclusive hold(lock_);
        noted_ = false;
    }
}

void TQxIconWorker::Park() noexcept {
    // Signals and starts waiting in one call: from the moment the owner sees the signal this
    // thread runs no code of this library again; the owner ends it with ExitThread.
    SignalObjectAndWait(parked_.Get(), never_.Get(), INFINITE, TRUE);
    for (;;) SleepEx(INFINITE, TRUE);
}

#include "QxIconWorker.h"

#include "QxComPtr.h"
#include "QxExclusiveLock.h"
#include "QxIconSharing.h"
#include "QxLibraryThread.h"
#include "QxMenuImages.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// A thread with nothing to do ends after this long; the next listing starts another.
const ULONGLONG kLingerMilliseconds = 5000;
// While a job runs, what it found goes back at least this often.
const ULONGLONG kBatchMilliseconds = 30;

HANDLE NewEvent(bool manualReset, bool signalled) { return CreateEventW(nullptr, manualReset, signalled, nullptr); }

// By type, the lookup names the attributes and reads nothing.
UINT LookupFlags(bool byType) { return SHGFI_OPENICON | (byType ? SHGFI_USEFILEATTRIBUTES : 0); }

DWORD LookupAttributes(const TQxIconLookup& lookup, bool byType) {
    if (!byType) return 0;
    return lookup.Folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

qx::TIconHandle ShellIcon(const TQxIconLookup& lookup, bool byType) {
    SHFILEINFOW info{};
    SHGetFileInfoW(lookup.Path.c_str(), LookupAttributes(lookup, byType), &info, sizeof info,
                   SHGFI_ICON | LookupFlags(byType));
    return qx::TIconHandle(info.hIcon);
}

int32_t ShellIconIndex(const TQxIconLookup& lookup, bool byType) {
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(lookup.Path.c_str(), LookupAttributes(lookup, byType), &info, sizeof info,
                        SHGFI_SYSICONINDEX | LookupFlags(byType)))
        return -1;
    return info.iIcon;
}

// The shell's shortcut object.
const CLSID kShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A file's own icon: the file, and which of its icons.
struct TIconSource {
    std::wstring File;
    int Index = 0;
};

// Where a shortcut's icon is: the icon it names, else its target's first.
bool ShortcutIconSource(const std::wstring& path, TIconSource& source) {
    qx::TComPtr<IShellLinkW> link;
    qx::TComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkW), link.PutVoid())) ||
        FAILED(link->QueryInterface(__uuidof(IPersistFile), file.PutVoid())) || FAILED(file->Load(path.c_str(), STGM_READ)))
        return false;
    wchar_t text[MAX_PATH] = L"";
    int index = 0;
    if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &index)) && text[0]) {
        wchar_t expanded[MAX_PATH] = L"";
        const DWORD length = ExpandEnvironmentStringsW(text, expanded, MAX_PATH);
        source.File = length > 0 && length <= MAX_PATH ? expanded : text;
        source.Index = index;
        return true;
    }
    if (FAILED(link->GetPath(text, MAX_PATH, nullptr, 0)) || !text[0]) return false;
    source.File = text;
    source.Index = 0;
    return true;
}

// Where the file's own icon is, when the shell's icon for it is not that one: the shell knows
// a program's icon when it names the program as the icon's place (as Windows does, and for a
// shortcut the place the shortcut names); one that names another place (its plain page) did
// not read the file. Its key is "file,index" in lower case; none when the shell's answer
// stands or the file holds no icon.
std::wstring OwnIconKey(const TQxIconLookup& lookup, TIconSource& source) {
    source = TIconSource{lookup.Path, 0};
    if (lookup.Extension == L".lnk" && !ShortcutIconSource(lookup.Path, source)) return {};
    SHFILEINFOW info{};
    if (SHGetFileInfoW(lookup.Path.c_str(), 0, &info, sizeof info, SHGFI_ICONLOCATION) && info.iIcon == source.Index &&
        CompareStringOrdinal(info.szDisplayName, -1, source.File.c_str(), -1, TRUE) == CSTR_EQUAL)
        return {};
    if (ExtractIconExW(source.File.c_str(), -1, nullptr, nullptr, 0) == 0) return {};
    std::wstring key = source.File + L"," + std::to_wstring(source.Index);
    CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

// The icon at the size nearer the pictures': the small one up to its own size.
qx::TIconHandle OwnIcon(const TIconSource& source, int32_t imageSize) {
    HICON large = nullptr;
    HICON small = nullptr;
    if (ExtractIconExW(source.File.c_str(), source.Index, &large, &small, 1) == 0) return {};
    qx::TIconHandle largeIcon(large);
    qx::TIconHandle smallIcon(small);
    const bool wantSmall = imageSize <= GetSystemMetrics(SM_CXSMICON);
    if (wantSmall && smallIcon) return smallIcon;
    return largeIcon ? std::move(largeIcon) : std::move(smallIcon);
}

void DispatchWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

struct TJob {
    explicit TJob(TQxIconJob job) : Job(std::move(job)) {}
    TQxIconJob Job;
    std::atomic<bool> Cancelled{false};
};

}  // namespace

// Everything the thread touches. The pictures the thread makes (GDI+ objects) are made and
// kept only under the lock and only while the worker lives: the worker's end drops them under
// the lock, on the thread that owns the GDI+ session, which may end right after.
struct TQxIconWorkerState {
    explicit TQxIconWorkerState(std::function<bool()> arrived)
        : Arrived(std::move(arrived)), Wake(NewEvent(false, false)), Idle(NewEvent(true, true)) {}

    std::function<bool()> Arrived;
    SRWLOCK Lock = SRWLOCK_INIT;
    std::deque<std::shared_ptr<TJob>> Queue;
    std::shared_ptr<TJob> Current;
    TQxIconBatch Staged;  // of the job under way, not sent yet
    TQxIconBatch Outbox;
    bool Noted = false;
    bool Running = false;  // a thread takes the queue
    std::atomic<bool> Stopping{false};
    qx::TKernelHandle Wake;
    qx::TKernelHandle Idle;

    // Under the lock: the jobs end with the icons their rows show.
    void FinishAllJobs() {
        if (Current) Outbox.Finished.push_back(Current->Job.Ticket);
        for (const auto& job : Queue) Outbox.Finished.push_back(job->Job.Ticket);
        Current.reset();
        Queue.clear();
        Staged = TQxIconBatch{};
        if (Idle) SetEvent(Idle.Get());
    }
};

namespace {

// Under the lock: what the job under way found goes to the outbox, and the taker hears of it
// once. The note is posted under the lock, so it is never posted after the worker's end.
void Send(TQxIconWorkerState& state, const TJob& job) {
    if (job.Cancelled || state.Stopping) {
        state.Staged = TQxIconBatch{};
        return;
    }
    for (auto& result : state.Staged.Results) state.Outbox.Results.push_back(std::move(result));
    state.Outbox.Finished.insert(state.Outbox.Finished.end(), state.Staged.Finished.begin(),
                                 state.Staged.Finished.end());
    state.Staged = TQxIconBatch{};
    if (state.Noted) return;
    state.Noted = true;
    if (state.Arrived && !state.Arrived()) state.Noted = false;
}

std::shared_ptr<TJob> NextJob(TQxIconWorkerState& state) {
    const ULONGLONG deadline = GetTickCount64() + kLingerMilliseconds;
    for (;;) {
        ULONGLONG now = GetTickCount64();
        {
            TQxExclusiveLock hold(state.Lock);
            if (state.Stopping) return nullptr;
            if (!state.Queue.empty()) {
                state.Current = std::move(state.Queue.front());
                state.Queue.pop_front();
                return state.Current;
            }
            if (now >= deadline) {
                // From here the next job starts a thread of its own.
                state.Running = false;
                return nullptr;
            }
        }
        // A single-threaded apartment answers its messages while it waits.
        HANDLE wake = state.Wake.Get();
        if (MsgWaitForMultipleObjectsEx(1, &wake, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 + 1)
            DispatchWaitingMessages();
    }
}

void Process(TQxIconWorkerState& state, TJob& job) {
    const TQxIconJob& work = job.Job;
    std::unordered_set<int32_t> known(work.KnownIcons.begin(), work.KnownIcons.end());
    std::unordered_set<std::wstring> knownOwn(work.KnownOwnIcons.begin(), work.KnownOwnIcons.end());
    std::unordered_map<std::wstring, bool> perFileIcons;  // by extension
    std::unordered_map<std::wstring, int32_t> typeIcons;  // by extension, for types that share one
    ULONGLONG lastSent = GetTickCount64();
    for (size_t i = 0; i < work.Lookups.size(); ++i) {
        if (job.Cancelled || state.Stopping) return;
        const TQxIconLookup& lookup = work.Lookups[i];
        // By type, all folders share one icon, as all files of one extension do.
        bool shared = work.ByType;
        if (!lookup.Folder && !shared) {
            auto decided = perFileIcons.find(lookup.Extension);
            if (decided == perFileIcons.end())
                decided = perFileIcons.emplace(lookup.Extension, QxTypeHasPerFileIcons(lookup.Extension)).first;
            shared = !decided->second;
        }
        int32_t iconIndex = -1;
        const std::wstring typeKey = lookup.Folder ? std::wstring(L"\\") : lookup.Extension;
        auto typeIcon = shared ? typeIcons.find(typeKey) : typeIcons.end();
        if (typeIcon != typeIcons.end()) {
            iconIndex = typeIcon->second;
        } else {
            iconIndex = ShellIconIndex(lookup, work.ByType);
            if (shared) typeIcons.emplace(typeKey, iconIndex);
        }
        // A file's own icon stands for it where the shell's answer is not the file's.
        std::wstring ownKey;
        TIconSource source;
        if (!work.ByType && !lookup.Folder && QxTypeHoldsOwnIcons(lookup.Extension)) ownKey = OwnIconKey(lookup, source);
        qx::TIconHandle icon;
        bool wantPicture = false;
        if (!ownKey.empty() && knownOwn.count(ownKey) == 0) {
            icon = OwnIcon(source, work.ImageSize);
            wantPicture = static_cast<bool>(icon);
            if (wantPicture)
                knownOwn.insert(ownKey);
            else
                ownKey.clear();
        }
        if (ownKey.empty()) {
            wantPicture = iconIndex >= 0 && known.insert(iconIndex).second;
            if (wantPicture) icon = ShellIcon(lookup, work.ByType);
        }
        const ULONGLONG now = GetTickCount64();
        const bool sendNow = i + 1 == work.FirstBatch || now - lastSent >= kBatchMilliseconds;
        TQxExclusiveLock hold(state.Lock);
        if (job.Cancelled || state.Stopping) return;
        TQxIconResult result;
        result.Ticket = work.Ticket;
        result.Position = i;
        result.IconIndex = iconIndex;
        result.OwnIcon = ownKey;
        if (icon) result.Square = QxShellIconSquare(icon.Get(), work.ImageSize);
        if (wantPicture && !result.Square) {
            if (ownKey.empty())
                known.erase(iconIndex);
            else
                knownOwn.erase(ownKey);
        }
        state.Staged.Results.push_back(std::move(result));
        if (sendNow) {
            Send(state, job);
            lastSent = now;
        }
    }
    TQxExclusiveLock hold(state.Lock);
    state.Staged.Finished.push_back(work.Ticket);
    Send(state, job);
}

void Run(TQxIconWorkerState& state) {
    struct TComScope {
        bool initialised;
        ~TComScope() {
            if (initialised) CoUninitialize();
        }
    } com{SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))};
    while (std::shared_ptr<TJob> job = NextJob(state)) {
        Process(state, *job);
        TQxExclusiveLock hold(state.Lock);
        state.Current.reset();
        if (state.Queue.empty()) SetEvent(state.Idle.Get());
    }
}

void RunThread(TQxIconWorkerState& state) {
    try {
        Run(state);
    } catch (...) {
        // The rows of the jobs left keep the icons they show.
        TQxExclusiveLock hold(state.Lock);
        state.Running = false;
        state.FinishAllJobs();
    }
}

}  // namespace

TQxIconWorker::TQxIconWorker(std::function<bool()> arrived)
    : state_(std::make_shared<TQxIconWorkerState>(std::move(arrived))) {}

TQxIconWorker::~TQxIconWorker() {
    {
        TQxExclusiveLock hold(state_->Lock);
        state_->Stopping = true;
        state_->Queue.clear();
        if (state_->Current) state_->Current->Cancelled = true;
        state_->Staged = TQxIconBatch{};
        state_->Outbox = TQxIconBatch{};
    }
    if (state_->Wake) SetEvent(state_->Wake.Get());
}

void TQxIconWorker::Submit(TQxIconJob job) {
    auto entry = std::make_shared<TJob>(std::move(job));
    bool start = false;
    {
        TQxExclusiveLock hold(state_->Lock);
        state_->Queue.push_back(std::move(entry));
        ResetEvent(state_->Idle.Get());
        start = !state_->Running;
        state_->Running = true;
    }
    if (start)
        StartThread();
    else
        SetEvent(state_->Wake.Get());
}

void TQxIconWorker::Cancel(uint64_t ticket) {
    TQxExclusiveLock hold(state_->Lock);
    auto& queue = state_->Queue;
    auto ofTicket = [ticket](const std::shared_ptr<TJob>& job) { return job->Job.Ticket == ticket; };
    queue.erase(std::remove_if(queue.begin(), queue.end(), ofTicket), queue.end());
    if (state_->Current && state_->Current->Job.Ticket == ticket) {
        state_->Current->Cancelled = true;
        state_->Staged = TQxIconBatch{};
    }
    if (queue.empty() && !state_->Current) SetEvent(state_->Idle.Get());
    auto& results = state_->Outbox.Results;
    results.erase(std::remove_if(results.begin(), results.end(),
                                 [ticket](const TQxIconResult& result) { return result.Ticket == ticket; }),
                  results.end());
    auto& finished = state_->Outbox.Finished;
    finished.erase(std::remove(finished.begin(), finished.end(), ticket), finished.end());
}

TQxIconBatch TQxIconWorker::TakeResults() {
    TQxExclusiveLock hold(state_->Lock);
    state_->Noted = false;
    return std::exchange(state_->Outbox, TQxIconBatch{});
}

bool TQxIconWorker::WaitUntilIdle(DWORD milliseconds) {
    return state_->Idle && WaitForSingleObject(state_->Idle.Get(), milliseconds) == WAIT_OBJECT_0;
}

void TQxIconWorker::StartThread() {
    if (state_->Wake && state_->Idle && QxStartLibraryThread([state = state_] { RunThread(*state); })) return;
    // Without a thread the jobs end at once: their rows keep the icons they show.
    TQxExclusiveLock hold(state_->Lock);
    state_->Running = false;
    state_->FinishAllJobs();
}

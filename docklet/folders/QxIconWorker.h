#pragma once
// The icon worker: a thread of its own on which the shell is asked for the icons of listed
// files and folders, so that the dock's thread never waits for the shell. Its COM apartment is
// single-threaded, as the shell's icon handlers expect. Jobs are done one after another, each
// in its own order; results go back in batches through a note posted to the thread that takes
// them. The thread ends when it has had nothing to do for a while, and when the worker goes;
// nothing ever waits for it or ends it from outside.
#include "QxGdiPlus.h"
#include "QxHandle.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A listed file or folder whose icon is wanted.
struct TQxIconLookup {
    std::wstring Path;
    bool Folder = false;
    // A file's extension key (QxExtensionKey): files of a type that shows one icon for all
    // share one lookup.
    std::wstring Extension;
};

struct TQxIconJob {
    uint64_t Ticket = 0;
    int32_t ImageSize = 0;
    // The system image list indices whose pictures the image cache holds: they need none.
    std::vector<int32_t> KnownIcons;
    // The files' own icons (TQxIconResult::OwnIcon) whose pictures the image cache holds.
    std::vector<std::wstring> KnownOwnIcons;
    // In the order they are to be looked up: the rows the menu shows first.
    std::vector<TQxIconLookup> Lookups;
    // How many of the first lookups go back together before the others.
    size_t FirstBatch = 0;
    // Every icon is the one of its type (one lookup per extension, one for all folders), asked
    // by name alone: nothing is read from the folder, which may lie across a slow network.
    bool ByType = false;
};

struct TQxIconResult {
    uint64_t Ticket = 0;
    size_t Position = 0;     // of its lookup in the job
    int32_t IconIndex = -1;  // in the system image list; -1 when the shell gave nothing
    // The file's own first icon, as "path,0" in lower case, when the file holds icons and the
    // shell answered with one that is not the file's (a shell that does not read programs
    // gives them all its plain page); empty when the picture is the system list's.
    std::wstring OwnIcon;
    TQxGpBitmap Square;      // the icon at the job's image size, when the cache had no picture of it
};

struct TQxIconBatch {
    std::vector<TQxIconResult> Results;  // in the order of the lookups
    std::vector<uint64_t> Finished;      // jobs whose last result is in this batch or an earlier one
};

struct TQxIconWorkerState;

class TQxIconWorker {
public:
    // `arrived` runs on the worker's thread when results wait and none waited before; it only
    // posts a note to the thread that takes them, and says whether the note went. It never
    // runs once the worker is gone.
    explicit TQxIconWorker(std::function<bool()> arrived);
    // Returns at once: the job under way stops at its next step and no other begins. A lookup
    // still inside the shell finishes on the worker's thread, which holds its own reference
    // on this library until then, so the library stays loaded for it however it was freed.
    ~TQxIconWorker();
    TQxIconWorker(const TQxIconWorker&) = delete;
    TQxIconWorker& operator=(const TQxIconWorker&) = delete;

    // Queues a job, starting the thread when it is not running.
    void Submit(TQxIconJob job);
    // A job not begun is dropped; one under way stops before its next lookup and sends nothing more.
    void Cancel(uint64_t ticket);
    // What arrived since the last call.
    TQxIconBatch TakeResults();
    // Waits until every job is done or cancelled; false when the time ran out first.
    bool WaitUntilIdle(DWORD milliseconds);

private:
    void StartThread();

    // Shared with the thread, which may outlive this object.
    std::shared_ptr<TQxIconWorkerState> state_;
};

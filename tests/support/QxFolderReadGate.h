#pragma once
// A gate in front of FindFirstFileExW, where folders are read: every reading is recorded with
// the thread that made it, and while the gate is closed readings from other threads than the
// gate's own wait there until it opens.
#include "QxImportPatch.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace qxtest {

struct FolderReading {
    std::wstring Pattern;  // what was searched, as "C:\folder\*.*"
    bool OwnThread = false;  // made on the gate's own thread
};

class FolderReadGate {
public:
    // Gates the program's own calls.
    explicit FolderReadGate(bool closed = false);
    // Opens the gate and waits until no call is inside it.
    ~FolderReadGate();
    FolderReadGate(const FolderReadGate&) = delete;
    FolderReadGate& operator=(const FolderReadGate&) = delete;

    bool Patched() const { return patch_->Patched(); }
    void Close();
    void Open();
    // Readings waiting at the closed gate now.
    int Waiting() const;
    std::vector<FolderReading> Readings() const;
    // How many readings of `folder` (ending with a backslash) were made, by the gate's own
    // thread or by others.
    int ReadingsOf(const std::wstring& folder, bool ownThread) const;

private:
    std::unique_ptr<ImportPatch> patch_;
};

}  // namespace qxtest

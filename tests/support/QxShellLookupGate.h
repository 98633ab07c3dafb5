#pragma once
// A gate in front of the shell's SHGetFileInfoW for the icon lookups code makes away from the
// test's thread: every such call is recorded, and while the gate is closed it waits there
// until the gate opens. Calls from the thread that made the gate pass straight through.
#include "QxImportPatch.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace qxtest {

class ShellLookupGate {
public:
    // Gates the program's own calls, or those of a loaded DLL.
    explicit ShellLookupGate(bool closed = false);
    ShellLookupGate(HMODULE module, bool closed);
    // Opens the gate and waits until no call is inside it.
    ~ShellLookupGate();
    ShellLookupGate(const ShellLookupGate&) = delete;
    ShellLookupGate& operator=(const ShellLookupGate&) = delete;

    bool Patched() const { return patch_->Patched(); }
    void Close();
    void Open();
    // Opens the gate, and from then on its calls fail without asking the shell: for a library
    // that unloads while a call waits (the shell may need the loader lock the unload holds).
    void OpenFailing();
    // Calls waiting at the closed gate now.
    int Waiting() const;
    // The paths of the calls that asked for an icon index, in order; and of all calls.
    std::vector<std::wstring> IndexLookups() const;
    size_t Calls() const;
    // The paths the gate's own thread asked an icon index for (those pass the gate).
    std::vector<std::wstring> OwnIndexLookups() const;
    // Calls inside the gate now, waiting or on their way through.
    int Inside() const;
    // The gated module went away: its import slots are not put back.
    void ModuleUnloaded() { patch_->Abandon(); }

private:
    std::unique_ptr<ImportPatch> patch_;
};

}  // namespace qxtest

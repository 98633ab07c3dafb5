#pragma once
// Redirecting a module's imported functions, the way tests watch what the code under test
// hands to the system.
#include "QxHandle.h"

#include <windows.h>

#include <vector>

namespace qxtest {

// While it lives, the running program's calls of a function it imports from a DLL go to
// `replacement` instead: the way tests watch what the code under test hands to the system
// (sounds, launches) without the system acting on it. Every import slot of the program's
// own module that holds the function is patched; Patched() tells whether any did.
class ImportPatch {
public:
    ImportPatch(const char* dll, const char* function, void* replacement);
    // The same for the import slots of another loaded module (a DLL under test).
    ImportPatch(HMODULE module, const char* dll, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    bool Patched() const { return !slots_.empty(); }
    // The real function, for a replacement that wants to pass a call on.
    void* Original() const { return original_; }
    // The patched module was unloaded: there are no slots left to put back.
    void Abandon() { slots_.clear(); }

private:
    qx::TModuleHandle library_;  // the DLL stays while its function is redirected
    void* original_ = nullptr;
    std::vector<void**> slots_;
};

}  // namespace qxtest

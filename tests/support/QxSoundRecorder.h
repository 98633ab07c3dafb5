#pragma once
// Sounds as the code under test hands them to the system: while a recorder lives, the calls of
// PlaySoundW from one module's imports come to it instead, and it keeps each call.
#include "QxImportPatch.h"

#include <windows.h>

#include <string>
#include <vector>

namespace qxtest {

class SoundRecorder {
public:
    struct Call {
        std::wstring path;
        HMODULE module = nullptr;
        DWORD flags = 0;
    };

    // Watches the test program's own imports (the docklet's static libraries linked in).
    SoundRecorder();
    // Watches another loaded module's imports (the docklet DLL under test).
    explicit SoundRecorder(HMODULE module);
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    bool Patched() const { return patch_.Patched(); }
    const std::vector<Call>& Calls() const { return calls_; }
    // The played files' names without their folders, in the order they played.
    std::vector<std::wstring> Names() const;
    void Clear() { calls_.clear(); }

private:
    static BOOL WINAPI Record(LPCWSTR path, HMODULE module, DWORD flags) noexcept;

    SoundRecorder* outer_;
    std::vector<Call> calls_;
    ImportPatch patch_;
};

}  // namespace qxtest

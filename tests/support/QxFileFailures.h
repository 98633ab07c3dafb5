#pragma once
// File calls that fail the way Wine's never do but Windows' can: on a roaming profile, under
// a scanner or a sync client, or half way through a replace. While a seam lives, one module's
// imports of the call come to it; everything it does not fail goes on to the system.
#include "QxImportPatch.h"

#include <windows.h>

#include <string>

namespace qxtest {

// The first examination (GetFileAttributesW or GetFileAttributesExW) of a path that ends
// with `name` fails with `error`; every later one goes to the system.
class AttributesFailOnce {
public:
    AttributesFailOnce(HMODULE module, std::wstring name, DWORD error);
    ~AttributesFailOnce();
    AttributesFailOnce(const AttributesFailOnce&) = delete;
    AttributesFailOnce& operator=(const AttributesFailOnce&) = delete;

    bool Patched() const { return plain_.Patched() || extended_.Patched(); }
    bool Failed() const { return failed_; }

private:
    static DWORD WINAPI Attributes(LPCWSTR path) noexcept;
    static BOOL WINAPI AttributesEx(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID data) noexcept;
    bool FailsFor(LPCWSTR path);

    std::wstring name_;
    DWORD error_;
    bool failed_ = false;
    ImportPatch plain_;
    ImportPatch extended_;
};

// What a failing ReplaceFileW has done to the files when it reports its error, as its
// documentation describes for each code.
enum class ReplaceEffect {
    Nothing,             // both files keep their names (1175, and 1176 with a backup name)
    TargetDeleted,       // the old file is gone, the new one not moved in (1176 without a backup name)
    TargetMovedToBackup  // the old file became the backup, the new one not moved in (1177)
};

// Every ReplaceFileW fails with `error` after doing `effect`.
class ReplaceFails {
public:
    ReplaceFails(HMODULE module, DWORD error, ReplaceEffect effect);
    ~ReplaceFails();
    ReplaceFails(const ReplaceFails&) = delete;
    ReplaceFails& operator=(const ReplaceFails&) = delete;

    bool Patched() const { return patch_.Patched(); }
    int Calls() const { return calls_; }

private:
    static BOOL WINAPI Replace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID,
                               LPVOID) noexcept;

    DWORD error_;
    ReplaceEffect effect_;
    int calls_ = 0;
    ImportPatch patch_;
};

}  // namespace qxtest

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

// Every ReplaceFileW fails with `error` after doing `effect`; with `onlyWithBackup`, only
// those that name a backup (as Windows refuses a backup it cannot replace) and the others
// go to the system.
class ReplaceFails {
public:
    ReplaceFails(HMODULE module, DWORD error, ReplaceEffect effect, bool onlyWithBackup = false);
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
    bool onlyWithBackup_;
    int calls_ = 0;
    ImportPatch patch_;
};

// The user's folders as the shell names them (SHGetFolderPathW): the roaming and the local
// application data go to folders of the test's own, so that nothing of the test's user
// changes and the files a test leaves there are its own.
class UserFoldersAt {
public:
    UserFoldersAt(HMODULE module, std::wstring roaming, std::wstring local);
    ~UserFoldersAt();
    UserFoldersAt(const UserFoldersAt&) = delete;
    UserFoldersAt& operator=(const UserFoldersAt&) = delete;
    bool Patched() const { return patch_.Patched(); }

private:
    static HRESULT WINAPI FolderPath(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path) noexcept;
    std::wstring roaming_;
    std::wstring local_;
    ImportPatch patch_;
};

// How a folder shows that this user may read it but not add files (Program Files for a
// standard user): its access list says so to AccessCheck, or the system refuses the files
// created for writing in it (not below it) with access denied, as a save learns it.
enum class ReadOnlyBy { Rights, Writes };

class FolderReadOnly {
public:
    FolderReadOnly(HMODULE module, std::wstring folder, ReadOnlyBy by);
    ~FolderReadOnly();
    FolderReadOnly(const FolderReadOnly&) = delete;
    FolderReadOnly& operator=(const FolderReadOnly&) = delete;
    bool Patched() const { return rights_.Patched() && create_.Patched(); }
    int RefusedWrites() const { return refused_; }

private:
    static BOOL WINAPI Check(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD desired, PGENERIC_MAPPING mapping,
                             PPRIVILEGE_SET privileges, LPDWORD privilegesSize, LPDWORD granted, LPBOOL status) noexcept;
    static HANDLE WINAPI Create(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                DWORD flags, HANDLE templateFile) noexcept;
    std::wstring folder_;  // ending with a backslash
    ReadOnlyBy by_;
    int refused_ = 0;
    ImportPatch rights_;
    ImportPatch create_;
};

}  // namespace qxtest

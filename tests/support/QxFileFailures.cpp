/*
 * Patches one module's imports of file, folder and access-check functions so that a test can force
 * failures. Each class installs its replacements through ImportPatch in its constructor and stores
 * itself in a file-level pointer, which its static replacements read. Its destructor sets that
 * pointer to null. Calls that a replacement does not take over go to the real function through the
 * patch's Original pointer.
 */
#include "QxFileFailures.h"

#include <shlobj.h>

namespace qxtest {

namespace {

AttributesFailOnce* activeAttributes = nullptr;
ReplaceFails* activeReplace = nullptr;
UserFoldersAt* activeUserFolders = nullptr;
FolderReadOnly* activeReadOnly = nullptr;

// Compares the tail without case, so "C:\Dir\DATA.INI" ends with "data.ini"; an end longer than
// the text never matches.
bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && _wcsicmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

}  // namespace

AttributesFailOnce::AttributesFailOnce(HMODULE module, std::wstring name, DWORD error)
    : name_(std::move(name)),
      error_(error),
      plain_(module, "kernel32.dll", "GetFileAttributesW", reinterpret_cast<void*>(&AttributesFailOnce::Attributes)),
      extended_(module, "kernel32.dll", "GetFileAttributesExW",
                reinterpret_cast<void*>(&AttributesFailOnce::AttributesEx)) {
    activeAttributes = this;
}

AttributesFailOnce::~AttributesFailOnce() { activeAttributes = nullptr; }

bool AttributesFailOnce::FailsFor(LPCWSTR path) {
    // Only the first matching path fails. After that, failed_ sends every later call to the
    // original, and both patched functions share this one chance.
    if (failed_ || path == nullptr || !EndsWith(path, name_)) return false;
    failed_ = true;
    return true;
}

DWORD WINAPI AttributesFailOnce::Attributes(LPCWSTR path) noexcept {
    AttributesFailOnce* self = activeAttributes;
    if (self->FailsFor(path)) {
        SetLastError(self->error_);
        return INVALID_FILE_ATTRIBUTES;
    }
    return reinterpret_cast<decltype(&GetFileAttributesW)>(self->plain_.Original())(path);
}

BOOL WINAPI AttributesFailOnce::AttributesEx(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID data) noexcept {
    AttributesFailOnce* self = activeAttributes;
    if (self->FailsFor(path)) {
        SetLastError(self->error_);
        return FALSE;
    }
    return reinterpret_cast<decltype(&GetFileAttributesExW)>(self->extended_.Original())(path, level, data);
}

ReplaceFails::ReplaceFails(HMODULE module, DWORD error, ReplaceEffect effect, bool onlyWithBackup)
    : error_(error),
      effect_(effect),
      onlyWithBackup_(onlyWithBackup),
      patch_(module, "kernel32.dll", "ReplaceFileW", reinterpret_cast<void*>(&ReplaceFails::Replace)) {
    activeReplace = this;
}

ReplaceFails::~ReplaceFails() { activeReplace = nullptr; }

BOOL WINAPI ReplaceFails::Replace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                                  LPVOID reserved) noexcept {
    ReplaceFails* self = activeReplace;
    ++self->calls_;
    // With onlyWithBackup set, a replace without a backup path goes to the real ReplaceFileW,
    // though it is still counted.
    if (self->onlyWithBackup_ && backup == nullptr)
        return reinterpret_cast<decltype(&ReplaceFileW)>(self->patch_.Original())(replaced, replacement, backup, flags,
                                                                                   exclude, reserved);
    switch (self->effect_) {
        case ReplaceEffect::TargetDeleted:
            // The side effects imitate a failure that has already changed the disk, with the
            // target deleted or moved to the backup path before the error is reported.
            DeleteFileW(replaced);
            break;
        case ReplaceEffect::TargetMovedToBackup:
            MoveFileExW(replaced, backup, MOVEFILE_REPLACE_EXISTING);
            break;
        case ReplaceEffect::Nothing:
            break;
    }
    SetLastError(self->error_);
    return FALSE;
}

UserFoldersAt::UserFoldersAt(HMODULE module, std::wstring roaming, std::wstring local)
    : roaming_(std::move(roaming)),
      local_(std::move(local)),
      patch_(module, "shell32.dll", "SHGetFolderPathW", reinterpret_cast<void*>(&UserFoldersAt::FolderPath)) {
    activeUserFolders = this;
}

UserFoldersAt::~UserFoldersAt() { activeUserFolders = nullptr; }

HRESULT WINAPI UserFoldersAt::FolderPath(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path) noexcept {
    UserFoldersAt* self = activeUserFolders;
    const std::wstring* mine = nullptr;
    // The low byte holds the folder identifier and the high bits hold flags such as
    // CSIDL_FLAG_CREATE, so the flags are masked off before comparing.
    if ((csidl & 0xFF) == CSIDL_APPDATA) mine = &self->roaming_;
    if ((csidl & 0xFF) == CSIDL_LOCAL_APPDATA) mine = &self->local_;
    // A redirect that would not fit MAX_PATH with its terminator falls through to the real folder.
    if (mine && mine->size() < MAX_PATH) {
        wcscpy(path, mine->c_str());
        return S_OK;
    }
    return reinterpret_cast<decltype(&SHGetFolderPathW)>(self->patch_.Original())(owner, csidl, token, flags, path);
}

FolderReadOnly::FolderReadOnly(HMODULE module, std::wstring folder, ReadOnlyBy by)
    : folder_(std::move(folder)),
      by_(by),
      rights_(module, "advapi32.dll", "AccessCheck", reinterpret_cast<void*>(&FolderReadOnly::Check)),
      create_(module, "kernel32.dll", "CreateFileW", reinterpret_cast<void*>(&FolderReadOnly::Create)) {
    // The trailing backslash keeps the prefix test from matching a sibling, such as "C:\Data2" for
    // "C:\Data".
    if (!folder_.empty() && folder_.back() != L'\\') folder_ += L'\\';
    activeReadOnly = this;
}

FolderReadOnly::~FolderReadOnly() { activeReadOnly = nullptr; }

BOOL WINAPI FolderReadOnly::Check(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD desired, PGENERIC_MAPPING mapping,
                                  PPRIVILEGE_SET privileges, LPDWORD privilegesSize, LPDWORD granted,
                                  LPBOOL status) noexcept {
    FolderReadOnly* self = activeReadOnly;
    // Under ReadOnlyBy::Rights the check itself succeeds but grants nothing, with status FALSE and
    // ERROR_ACCESS_DENIED; other modes get the real AccessCheck.
    if (self->by_ != ReadOnlyBy::Rights)
        return reinterpret_cast<decltype(&AccessCheck)>(self->rights_.Original())(descriptor, token, desired, mapping,
                                                                                  privileges, privilegesSize, granted, status);
    *granted = 0;
    *status = FALSE;
    SetLastError(ERROR_ACCESS_DENIED);
    return TRUE;
}

HANDLE WINAPI FolderReadOnly::Create(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags, HANDLE templateFile) noexcept {
    FolderReadOnly* self = activeReadOnly;
    const std::wstring name = path ? path : L"";
    // Directly inside means the name is longer than the folder prefix, starts with it without case
    // and has no further backslash, so files in subfolders open normally.
    const bool inFolder = name.size() > self->folder_.size() && _wcsnicmp(name.c_str(), self->folder_.c_str(), self->folder_.size()) == 0 &&
                          name.find(L'\\', self->folder_.size()) == std::wstring::npos;
    // Only opens that ask for write access are refused and counted; reads and other files go to
    // the real CreateFileW.
    if (self->by_ == ReadOnlyBy::Writes && inFolder && (access & (GENERIC_WRITE | FILE_WRITE_DATA))) {
        ++self->refused_;
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<decltype(&CreateFileW)>(self->create_.Original())(path, access, share, security, disposition,
                                                                              flags, templateFile);
}

}  // namespace qxtest

#include "QxFileFailures.h"

namespace qxtest {

namespace {

AttributesFailOnce* activeAttributes = nullptr;
ReplaceFails* activeReplace = nullptr;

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

ReplaceFails::ReplaceFails(HMODULE module, DWORD error, ReplaceEffect effect)
    : error_(error),
      effect_(effect),
      patch_(module, "kernel32.dll", "ReplaceFileW", reinterpret_cast<void*>(&ReplaceFails::Replace)) {
    activeReplace = this;
}

ReplaceFails::~ReplaceFails() { activeReplace = nullptr; }

BOOL WINAPI ReplaceFails::Replace(LPCWSTR replaced, LPCWSTR, LPCWSTR backup, DWORD, LPVOID, LPVOID) noexcept {
    ReplaceFails* self = activeReplace;
    ++self->calls_;
    switch (self->effect_) {
        case ReplaceEffect::TargetDeleted:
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

}  // namespace qxtest

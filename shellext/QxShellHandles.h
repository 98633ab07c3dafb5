#pragma once
// The owners the shell extension uses: handles, COM references and device-context scopes
// from the shared Win32 layer, and the scopes of clipboard data it receives.
#include "QxComPtr.h"
#include "QxGdiScopes.h"
#include "QxHandle.h"

#include <windows.h>
#include <objbase.h>

namespace qxshell {

// Global memory locked for the scope.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), data_(memory ? GlobalLock(memory) : nullptr) {}
    ~GlobalLockGuard() {
        if (data_) GlobalUnlock(memory_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    void* Data() const { return data_; }

private:
    HGLOBAL memory_;
    void* data_;
};

// A storage medium filled by IDataObject::GetData, released with ReleaseStgMedium.
class StorageMedium {
public:
    StorageMedium() = default;
    ~StorageMedium() {
        if (filled_) ReleaseStgMedium(&medium_);
    }
    StorageMedium(const StorageMedium&) = delete;
    StorageMedium& operator=(const StorageMedium&) = delete;
    // For the GetData call; marks the medium as filled, so only call it right before one
    // and call MarkEmpty when GetData fails.
    STGMEDIUM* Put() {
        filled_ = true;
        return &medium_;
    }
    void MarkEmpty() { filled_ = false; }
    const STGMEDIUM& Get() const { return medium_; }

private:
    STGMEDIUM medium_{};
    bool filled_ = false;
};

}  // namespace qxshell

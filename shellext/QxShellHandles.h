#pragma once
// Owners for the handles and COM references the shell extension makes. Each one frees
// what it holds exactly once; none of them throws.
#include <windows.h>
#include <objbase.h>

#include <utility>

namespace qxshell {

// A handle owner parameterised by the function that frees the handle.
template <typename Handle, typename Traits>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return Traits::IsValid(handle_); }
    Handle Release() { return std::exchange(handle_, Traits::Invalid()); }
    void Reset(Handle handle = Traits::Invalid()) {
        Handle old = std::exchange(handle_, handle);
        if (Traits::IsValid(old)) Traits::Free(old);
    }
    // For functions that return a handle through an out parameter.
    Handle* Put() {
        Reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Invalid();
};

template <typename Handle, auto FreeFunction>
struct NullInvalidTraits {
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr; }
    static void Free(Handle handle) { FreeFunction(handle); }
};

struct FileTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    static void Free(HANDLE handle) { CloseHandle(handle); }
};

struct GdiObjectTraits {
    static HGDIOBJ Invalid() { return nullptr; }
    static bool IsValid(HGDIOBJ handle) { return handle != nullptr; }
    static void Free(HGDIOBJ handle) { DeleteObject(handle); }
};

inline void CloseRegKey(HKEY key) { RegCloseKey(key); }
inline void DestroyMenuHandle(HMENU menu) { DestroyMenu(menu); }
inline void DestroyIconHandle(HICON icon) { DestroyIcon(icon); }
inline void DeleteDcHandle(HDC dc) { DeleteDC(dc); }
inline void CloseKernelHandle(HANDLE handle) { CloseHandle(handle); }

using UniqueRegKey = UniqueHandle<HKEY, NullInvalidTraits<HKEY, CloseRegKey>>;
using UniqueMenu = UniqueHandle<HMENU, NullInvalidTraits<HMENU, DestroyMenuHandle>>;
using UniqueIcon = UniqueHandle<HICON, NullInvalidTraits<HICON, DestroyIconHandle>>;
using UniqueMemoryDc = UniqueHandle<HDC, NullInvalidTraits<HDC, DeleteDcHandle>>;
using UniqueKernelHandle = UniqueHandle<HANDLE, NullInvalidTraits<HANDLE, CloseKernelHandle>>;
using UniqueFile = UniqueHandle<HANDLE, FileTraits>;

// Bitmaps and brushes: any GDI object freed with DeleteObject, kept with its own type.
template <typename Object>
class UniqueGdiObject {
public:
    UniqueGdiObject() = default;
    explicit UniqueGdiObject(Object object) : object_(object) {}
    Object Get() const { return static_cast<Object>(object_.Get()); }
    explicit operator bool() const { return static_cast<bool>(object_); }
    Object Release() { return static_cast<Object>(object_.Release()); }
    void Reset(Object object = nullptr) { object_.Reset(object); }

private:
    UniqueHandle<HGDIOBJ, GdiObjectTraits> object_;
};

using UniqueBitmap = UniqueGdiObject<HBITMAP>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;

// A window's device context from GetDC, given back with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// An object selected into a device context for the scope; the previous one returns after.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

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

// A COM reference.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(Interface* pointer) : pointer_(pointer) {  // NOLINT: adds a reference of its own
        if (pointer_) pointer_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ~ComPtr() { Reset(); }
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }

    Interface* Get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    void Reset() {
        if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
    }
    // For functions that hand out a reference through an out parameter.
    Interface** Put() {
        Reset();
        return &pointer_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    // Hands the reference to the caller.
    Interface* Detach() { return std::exchange(pointer_, nullptr); }

private:
    Interface* pointer_ = nullptr;
};

}  // namespace qxshell

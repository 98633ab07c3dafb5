#pragma once
// One owner for every kind of Win32 handle: it frees what it holds exactly once, never
// throws, and moves but does not copy. A kind is named by its traits: the handle type, its
// empty value, which values are empty, and how a handle is freed.
#include <windows.h>

#include <utility>

namespace qx {

template <typename Traits>
class TUniqueHandle {
public:
    using Handle = typename Traits::Handle;

    TUniqueHandle() = default;
    explicit TUniqueHandle(Handle handle) : handle_(handle) {}
    ~TUniqueHandle() { Reset(); }
    TUniqueHandle(TUniqueHandle&& other) noexcept : handle_(other.Release()) {}
    TUniqueHandle& operator=(TUniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    TUniqueHandle(const TUniqueHandle&) = delete;
    TUniqueHandle& operator=(const TUniqueHandle&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return Traits::IsValid(handle_); }
    // Hands the handle to the caller, who frees it.
    Handle Release() { return std::exchange(handle_, Traits::Empty()); }
    void Reset(Handle handle = Traits::Empty()) {
        Handle old = std::exchange(handle_, handle);
        if (Traits::IsValid(old)) Traits::Free(old);
    }
    // For functions that return a handle through an out parameter.
    Handle* Put() {
        Reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Empty();
};

// Handles whose only empty value is null.
template <typename THandle, auto FreeFunction>
struct TNullEmptyTraits {
    using Handle = THandle;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr; }
    static void Free(Handle handle) { FreeFunction(handle); }
};

// Kernel handles: some functions fail with null, others (CreateFile, FindFirstFile) with
// INVALID_HANDLE_VALUE; neither is ever freed.
template <auto FreeFunction>
struct TKernelTraits {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Free(Handle handle) { FreeFunction(handle); }
};

namespace detail {
inline void CloseKernelHandle(HANDLE handle) { CloseHandle(handle); }
inline void CloseFind(HANDLE search) { FindClose(search); }
inline void CloseChangeWatch(HANDLE watch) { FindCloseChangeNotification(watch); }
inline void CloseRegKey(HKEY key) { RegCloseKey(key); }
inline void DestroyMenuHandle(HMENU menu) { DestroyMenu(menu); }
inline void DestroyIconHandle(HICON icon) { DestroyIcon(icon); }
inline void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void DeleteDcHandle(HDC dc) { DeleteDC(dc); }
inline void DestroyWindowHandle(HWND window) { DestroyWindow(window); }
inline void UnhookHook(HHOOK hook) { UnhookWindowsHookEx(hook); }
inline void UnloadModule(HMODULE module) { FreeLibrary(module); }
}  // namespace detail

// Files, processes, threads, events...
using TKernelHandle = TUniqueHandle<TKernelTraits<detail::CloseKernelHandle>>;
// A directory search from FindFirstFile.
using TFindHandle = TUniqueHandle<TKernelTraits<detail::CloseFind>>;
// A folder's change notification from FindFirstChangeNotification.
using TChangeWatchHandle = TUniqueHandle<TKernelTraits<detail::CloseChangeWatch>>;
using TRegKey = TUniqueHandle<TNullEmptyTraits<HKEY, detail::CloseRegKey>>;
using TMenuHandle = TUniqueHandle<TNullEmptyTraits<HMENU, detail::DestroyMenuHandle>>;
using TIconHandle = TUniqueHandle<TNullEmptyTraits<HICON, detail::DestroyIconHandle>>;
// GDI objects freed with DeleteObject, each kept with its own type.
using TGdiObject = TUniqueHandle<TNullEmptyTraits<HGDIOBJ, detail::DeleteGdiObject>>;
using TBitmapHandle = TUniqueHandle<TNullEmptyTraits<HBITMAP, detail::DeleteGdiObject>>;
using TBrushHandle = TUniqueHandle<TNullEmptyTraits<HBRUSH, detail::DeleteGdiObject>>;
// A device context of our own (CreateCompatibleDC), freed with DeleteDC.
using TMemoryDc = TUniqueHandle<TNullEmptyTraits<HDC, detail::DeleteDcHandle>>;
using TWindowHandle = TUniqueHandle<TNullEmptyTraits<HWND, detail::DestroyWindowHandle>>;
using THookHandle = TUniqueHandle<TNullEmptyTraits<HHOOK, detail::UnhookHook>>;
using TModuleHandle = TUniqueHandle<TNullEmptyTraits<HMODULE, detail::UnloadModule>>;

}  // namespace qx

/*
 * Scope-bound owners for the Win32 handles the dock uses, plus conversions between 8-bit and
 * UTF-16 text. TOwned holds one handle and releases it through its Traits when it is reset,
 * reassigned or destroyed. A move hands the handle over and leaves the source empty, and copying
 * is not allowed. TWindowDc, TPaint and TSelection each pair an acquiring call in the constructor
 * with its undoing call in the destructor, so every exit path from a scope undoes it.
 */
#pragma once
// Small owners of the Win32 handles the stand-in dock uses, and its text conversions.
#include <windows.h>

#include <string>
#include <utility>

namespace qxdock {

// Owns one handle of a kind; Traits names its empty value and how it is released.
template <class Traits>
class TOwned {
public:
    using Handle = typename Traits::Handle;

    TOwned() = default;
    explicit TOwned(Handle handle) : handle_(handle) {}
    // Exchanging leaves the source holding the empty value, so only one owner ever releases the
    // handle.
    TOwned(TOwned&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    TOwned& operator=(TOwned&& other) noexcept {
        // Releases this object's current handle before taking over the other's.
        if (this != &other) Reset(std::exchange(other.handle_, Handle{}));
        return *this;
    }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;
    ~TOwned() { Reset(); }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    // The old handle is released before the new one is stored; the empty value is never passed to
    // Release.
    void Reset(Handle handle = Handle{}) {
        if (handle_ != Handle{}) Traits::Release(handle_);
        handle_ = handle;
    }

private:
    Handle handle_{};
};

struct TModuleTraits {
    using Handle = HMODULE;
    static void Release(HMODULE module) { FreeLibrary(module); }
};
struct TWindowTraits {
    using Handle = HWND;
    static void Release(HWND window) { DestroyWindow(window); }
};
struct TGdiObjectTraits {
    using Handle = HGDIOBJ;
    static void Release(HGDIOBJ object) { DeleteObject(object); }
};
struct TMemoryDcTraits {
    using Handle = HDC;
    static void Release(HDC dc) { DeleteDC(dc); }
};
struct THookTraits {
    using Handle = HHOOK;
    static void Release(HHOOK hook) { UnhookWindowsHookEx(hook); }
};
struct TMenuTraits {
    using Handle = HMENU;
    static void Release(HMENU menu) { DestroyMenu(menu); }
};

// A directory search; FindFirstFileW's failure value is never stored.
struct TFindTraits {
    using Handle = HANDLE;
    static void Release(HANDLE search) { FindClose(search); }
};

using TModule = TOwned<TModuleTraits>;
using TWindow = TOwned<TWindowTraits>;
using TGdiObject = TOwned<TGdiObjectTraits>;
using TMemoryDc = TOwned<TMemoryDcTraits>;
using THook = TOwned<THookTraits>;
using TMenu = TOwned<TMenuTraits>;
using TFind = TOwned<TFindTraits>;

// A device context borrowed from a window (null: the screen), returned when it goes.
class TWindowDc {
public:
    explicit TWindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~TWindowDc() {
        // A failed GetDC leaves dc_ null, and nothing is released then.
        if (dc_) ReleaseDC(window_, dc_);
    }
    TWindowDc(const TWindowDc&) = delete;
    TWindowDc& operator=(const TWindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// One WM_PAINT: BeginPaint and EndPaint.
class TPaint {
public:
    // dc_ is set in the body because BeginPaint fills paint_, which EndPaint needs back unchanged.
    explicit TPaint(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
    ~TPaint() { EndPaint(window_, &paint_); }
    TPaint(const TPaint&) = delete;
    TPaint& operator=(const TPaint&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// An object selected into a device context for the scope, the previous one put back after.
class TSelection {
public:
    // SelectObject returns the object it displaced, which the destructor selects again.
    TSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~TSelection() { SelectObject(dc_, previous_); }
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

inline std::wstring Widen(const std::string& text, UINT codePage = CP_ACP) {
    if (text.empty()) return {};
    // The first call, with no buffer, returns the needed length; the second fills exactly that
    // many characters. An explicit length means no terminating NUL is counted or stored.
    int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

inline std::string Narrow(const std::wstring& text, UINT codePage = CP_ACP) {
    if (text.empty()) return {};
    // Same two-call pattern as Widen, measuring then converting, with no default-character
    // substitution arguments.
    int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                   nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

inline std::string Utf8(const std::wstring& text) { return Narrow(text, CP_UTF8); }

}  // namespace qxdock

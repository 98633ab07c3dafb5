#include "QxMenuDpi.h"

#include "QxShellHandles.h"

namespace qxshell {

namespace {

constexpr UINT kDefaultDpi = 96;
constexpr int kDefaultIconSize = 16;
// Beyond any screen: a DPI the system reports above this is taken for a fault.
constexpr UINT kLargestDpi = 96 * 16;
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI, the DPI the system scales the desktop for

using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

HMONITOR MenuMonitor() {
    POINT pointer = {};
    const bool pointerKnown = GetCursorPos(&pointer) != FALSE;
    if (HWND focus = GetFocus()) {
        RECT area = {};
        if (!pointerKnown || (GetWindowRect(focus, &area) && !PtInRect(&area, pointer)))
            return MonitorFromWindow(focus, MONITOR_DEFAULTTONEAREST);
    }
    if (pointerKnown) return MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST);
    return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

UINT SystemDpi() {
    qx::TWindowDc screen(nullptr);
    const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

UINT MenuDpi() {
    // Taken from the system folder only: shcore is not on every system, and a copy of it
    // beside the host must not be loaded in its place.
    qx::TModuleHandle shcore(LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (auto getDpiForMonitor = Lookup<GetDpiForMonitorFunction>(shcore.Get(), "GetDpiForMonitor")) {
        UINT x = 0, y = 0;
        if (SUCCEEDED(getDpiForMonitor(MenuMonitor(), kEffectiveDpi, &x, &y)) && x > 0 && x <= kLargestDpi) return x;
    }
    const UINT dpi = SystemDpi();
    return dpi <= kLargestDpi ? dpi : kDefaultDpi;
}

int SmallIconSizeForDpi(UINT dpi) {
    if (dpi == 0 || dpi > kLargestDpi) dpi = kDefaultDpi;
    auto metricsForDpi =
        Lookup<GetSystemMetricsForDpiFunction>(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi");
    const int metric = metricsForDpi ? metricsForDpi(SM_CXSMICON, dpi) : 0;
    if (metric > 0 && metric <= kDefaultIconSize * 16) return metric;
    return MulDiv(kDefaultIconSize, static_cast<int>(dpi), static_cast<int>(kDefaultDpi));
}

}  // namespace qxshell

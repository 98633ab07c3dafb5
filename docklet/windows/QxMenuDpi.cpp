// The menus' DPI: the per-monitor context, each monitor's DPI and the dock's coordinates.
#include "QxMenuDpi.h"

#include <string>
#include <utility>

namespace {

// The system's own handles of the two per-monitor contexts.
HANDLE const kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
HANDLE const kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
const int32_t kSystemDpi = 96;

using TSetThreadDpiAwarenessContext = HANDLE(WINAPI*)(HANDLE);
using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using TLogicalToPhysicalPointForPerMonitorDPI = BOOL(WINAPI*)(HWND, POINT*);

template <typename T>
T Export(const wchar_t* module, const char* name) {
    HMODULE loaded = GetModuleHandleW(module);
    return loaded ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(loaded, name))) : nullptr;
}

TSetThreadDpiAwarenessContext SetThreadContext() {
    static const TSetThreadDpiAwarenessContext set =
        Export<TSetThreadDpiAwarenessContext>(L"user32.dll", "SetThreadDpiAwarenessContext");
    return set;
}

// shcore.dll is not loaded in every dock: it is loaded once, and kept, by the first lookup.
TGetDpiForMonitor DpiForMonitor() {
    static const TGetDpiForMonitor get = [] {
        // From the system folder only, never from the dock's folder or the current one.
        wchar_t path[MAX_PATH] = L"";
        const UINT length = GetSystemDirectoryW(path, MAX_PATH);
        if (length == 0 || length + 12 >= MAX_PATH) return TGetDpiForMonitor{};
        std::wstring file(path, length);
        file += L"\\shcore.dll";
        HMODULE shcore = LoadLibraryW(file.c_str());
        return shcore ? reinterpret_cast<TGetDpiForMonitor>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    return get;
}

TQxDpiLookup& DpiLookup() {
    static TQxDpiLookup lookup;
    return lookup;
}

int32_t SystemDpiAt(POINT point) {
    TGetDpiForMonitor get = DpiForMonitor();
    if (!get) return kSystemDpi;
    // The monitor's DPI as a per-monitor aware thread sees it: an unaware one would be told 96.
    TQxPerMonitorDpiScope aware;
    UINT x = 0, y = 0;
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (!monitor || FAILED(get(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) || x == 0) return kSystemDpi;
    return static_cast<int32_t>(x);
}

}  // namespace

TQxPerMonitorDpiScope::TQxPerMonitorDpiScope() noexcept {
    TSetThreadDpiAwarenessContext set = SetThreadContext();
    if (!set) return;
    for (HANDLE context : {kPerMonitorAwareV2, kPerMonitorAware}) {
        previous_ = set(context);
        if (previous_) {
            context_ = context;
            return;
        }
    }
}

TQxPerMonitorDpiScope::~TQxPerMonitorDpiScope() {
    if (previous_) SetThreadContext()(previous_);
}

void QxSetDpiLookup(TQxDpiLookup lookup) { DpiLookup() = std::move(lookup); }

int32_t QxMenuDpiAt(POINT point) {
    const TQxDpiLookup& lookup = DpiLookup();
    const int32_t dpi = lookup ? lookup(point) : SystemDpiAt(point);
    return dpi > 0 ? dpi : kSystemDpi;
}

POINT QxLogicalToPhysical(HWND window, POINT point) {
    static const TLogicalToPhysicalPointForPerMonitorDPI convert =
        Export<TLogicalToPhysicalPointForPerMonitorDPI>(L"user32.dll", "LogicalToPhysicalPointForPerMonitorDPI");
    POINT converted = point;
    if (window && convert && convert(window, &converted)) return converted;
    return point;
}

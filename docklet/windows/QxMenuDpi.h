#pragma once
// The menus are per-monitor DPI aware whatever the dock is: their windows are made and
// handled under the per-monitor context, a menu takes the DPI of the monitor it opens on, and
// a point the dock gives in its own coordinates is converted to physical ones first. Every
// function used here is loaded dynamically: Windows 7 has none of them, and there the menus
// are at the system's 96 DPI as before.
#include <windows.h>

#include <cstdint>
#include <functional>

// The DPI of the monitor that holds the point (or of the nearest), as GetDpiForMonitor gives
// it to a per-monitor aware thread; 96 where the system cannot say. A replaced lookup (an
// empty function restores the system's) serves tests.
using TQxDpiLookup = std::function<int32_t(POINT)>;
void QxSetDpiLookup(TQxDpiLookup lookup);
int32_t QxMenuDpiAt(POINT point);

// While one lives, the calling thread makes and handles windows per-monitor DPI aware: under
// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 where the system accepts it, else under
// PER_MONITOR_AWARE (Wine 8 refuses V2); the thread's own context comes back when it goes.
class TQxPerMonitorDpiScope {
public:
    TQxPerMonitorDpiScope() noexcept;
    ~TQxPerMonitorDpiScope();
    TQxPerMonitorDpiScope(const TQxPerMonitorDpiScope&) = delete;
    TQxPerMonitorDpiScope& operator=(const TQxPerMonitorDpiScope&) = delete;

    // The context the scope put in place (-4 for V2, -3 for V1), or null when none was.
    HANDLE Context() const { return context_; }

private:
    HANDLE previous_ = nullptr;
    HANDLE context_ = nullptr;
};

// A point in the coordinates of the window's DPI context (the dock's window, perhaps not DPI
// aware) as physical screen pixels; the point as it is where the system cannot convert it.
POINT QxLogicalToPhysical(HWND window, POINT point);

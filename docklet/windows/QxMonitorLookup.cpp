// Which monitor a menu opens on: the system's answer, or a replaced lookup's.
#include "QxMenuPlacement.h"

#include <windows.h>

#include <utility>

namespace {

// A function-local static, built on first use; it stays empty, so the system answers, until
// QxSetMonitorLookup stores a lookup.
TQxMonitorLookup& MonitorLookup() {
    static TQxMonitorLookup lookup;
    return lookup;
}

// The monitor nearest the point, as its work area or its whole rectangle; when the system gives no
// monitor info, the primary screen's size from the origin.
RECT SystemMonitorRectAt(POINT point, bool workArea) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) return workArea ? info.rcWork : info.rcMonitor;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

void QxSetMonitorLookup(TQxMonitorLookup lookup) { MonitorLookup() = std::move(lookup); }

RECT QxMonitorRectAt(POINT point) {
    const TQxMonitorLookup& lookup = MonitorLookup();
    // A replaced lookup gives one rectangle for both the monitor and its work area.
    return lookup ? lookup(point) : SystemMonitorRectAt(point, false);
}

RECT QxWorkAreaAt(POINT point) {
    const TQxMonitorLookup& lookup = MonitorLookup();
    return lookup ? lookup(point) : SystemMonitorRectAt(point, true);
}

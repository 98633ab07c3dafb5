// The clock the menus count hover delays and typing by: the system's, or a replaced one.
#include "QxMenuNavigation.h"

#include <windows.h>

#include <utility>

namespace {

TQxMenuClock& MenuClock() {
    static TQxMenuClock clock;
    return clock;
}

}  // namespace

uint64_t QxMenuClockNow() {
    const TQxMenuClock& clock = MenuClock();
    return clock ? clock() : GetTickCount64();
}

void QxSetMenuClock(TQxMenuClock clock) { MenuClock() = std::move(clock); }

#pragma once
// The primary screen's size in pixels, taken once when the library loads. Monitors, the
// work area and later display changes are deliberately not consulted: menus are placed and
// sized against the screen the dock saw when it loaded the docklet.
#include <cstdint>

int32_t ScreenWidth();
int32_t ScreenHeight();

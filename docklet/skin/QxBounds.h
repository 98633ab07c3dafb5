#pragma once
#include <cstdint>

// A rectangle in pixels: a skin area in the skin image, a menu's rows in the menu.
struct TQxBounds {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

#include "QxScreen.h"

#include <windows.h>

namespace {

struct TQxScreenSize {
    int32_t width;
    int32_t height;
};

const TQxScreenSize& Screen() {
    static const TQxScreenSize size = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return size;
}

// Taken while the library initialises (user32 is one of its imports and is ready before
// it), not at the first menu; reached through Screen() so that another unit's static
// initialiser asking earlier still gets the real size.
[[maybe_unused]] const bool kTakenAtLoad = (Screen(), true);

}  // namespace

int32_t ScreenWidth() { return Screen().width; }
int32_t ScreenHeight() { return Screen().height; }

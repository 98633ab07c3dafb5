// Placement: the background chosen is one of the eight, and the window placed for any menu
// size, hot spot and point lies on the monitor wherever it can (its left and top edges never
// beyond the monitor's), its height reduced in steps of 10 only as far as the monitor needs.
// No sum may overflow: UndefinedBehaviorSanitizer stops the run on any.
#include "QxFuzzCheck.h"
#include "QxMenuPlacement.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

namespace {

// Mostly the sizes screens and skins have; now and then any 32-bit number.
int32_t Coordinate(FuzzedDataProvider& input, int32_t low, int32_t high) {
    return input.ConsumeBool() ? input.ConsumeIntegralInRange(low, high) : input.ConsumeIntegral<int32_t>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    RECT monitor;
    monitor.left = Coordinate(input, -4000, 4000);
    monitor.top = Coordinate(input, -4000, 4000);
    monitor.right = Coordinate(input, -4000, 8000);
    monitor.bottom = Coordinate(input, -4000, 8000);
    POINT point{Coordinate(input, -5000, 9000), Coordinate(input, -5000, 9000)};

    const int background = QxChooseBackground(point, monitor);
    QX_FUZZ_CHECK(background >= 0 && background <= 7, "one of the eight placement backgrounds");

    TQxMenuPlacementInput in;
    in.Point = point;
    in.HotSpot = POINT{Coordinate(input, -16384, 16384), Coordinate(input, -16384, 16384)};
    in.Width = Coordinate(input, 0, 16384);
    in.Height = Coordinate(input, 0, 16384);
    in.ParentWidth = Coordinate(input, 0, 16384);
    in.Monitor = monitor;
    const TQxMenuPlacement placed = QxPlaceMenu(in);

    const int64_t monitorHeight = int64_t{monitor.bottom} - monitor.top;
    QX_FUZZ_CHECK(placed.Left >= monitor.left && placed.Top >= monitor.top, "never beyond the left or top edge");
    if (in.Height <= monitorHeight) {
        QX_FUZZ_CHECK(placed.WindowHeight == in.Height, "a menu that fits keeps its height");
    } else if (monitorHeight >= 0 && in.Height >= 0) {
        QX_FUZZ_CHECK(placed.WindowHeight <= monitorHeight && placed.WindowHeight > monitorHeight - 10,
                      "a tall menu is cut to the monitor in steps of 10");
        QX_FUZZ_CHECK((int64_t{in.Height} - placed.WindowHeight) % 10 == 0, "in steps of 10");
    }
    // On a real monitor, a menu that fits stays on it.
    const bool realistic = monitor.right - int64_t{monitor.left} >= 16 && monitorHeight >= 16 && in.Width >= 0 &&
                           in.ParentWidth >= 0 && in.Width <= monitor.right - int64_t{monitor.left} &&
                           in.Height < monitorHeight && in.HotSpot.x >= 0 && in.HotSpot.y >= 0 &&
                           point.x >= monitor.left && point.x < monitor.right && point.y >= monitor.top &&
                           point.y < monitor.bottom;
    if (realistic) {
        QX_FUZZ_CHECK(int64_t{placed.Top} + in.Height <= monitor.bottom, "a menu that fits ends above the bottom edge");
        if (in.Width > 0 && int64_t{point.x} - in.HotSpot.x + in.Width < monitor.right)
            QX_FUZZ_CHECK(placed.Left == std::max<int64_t>(int64_t{point.x} - in.HotSpot.x, monitor.left),
                          "a menu that fits where it opens is not moved");
    }
    return 0;
}

// Where menus go: the background a first menu takes from the point, and the window's
// rectangle after the hot spot and the fits, on one monitor at the origin (where the numbers
// are the classic 1280 x 1024 screen's) and on monitors elsewhere in the desktop.
#include "QxMenuPlacement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

const RECT kScreen{0, 0, 1280, 1024};
const RECT kRightMonitor{1280, 0, 2560, 1024};
const RECT kLeftMonitor{-1280, 0, 0, 1024};
const RECT kUpperMonitor{0, -800, 1280, 0};

TEST(MenuBackground, ComesFromTheNearestEdgeOfTheMonitorThatHoldsThePoint) {
    struct Case {
        RECT monitor;
        POINT point;
        int background;
    };
    const Case cases[] = {
        {kScreen, {100, 1000}, 6},   // lower left, the bottom edge nearer: Bottom Left
        {kScreen, {1270, 500}, 2},   // right, upper, the right edge nearer: Right Top
        {kScreen, {640, 512}, 7},    // the exact centre counts as right and lower: Bottom Right
        {kScreen, {10, 300}, 0},     // Left Top
        {kScreen, {300, 10}, 4},     // Top Left
        {kScreen, {10, 10}, 4},      // equal distances: the top edge wins
        {kScreen, {10, 900}, 1},     // Left Bottom
        {kScreen, {1270, 900}, 3},   // Right Bottom
        {kScreen, {1000, 10}, 5},    // Top Right
        {kScreen, {900, 1014}, 7},   // Bottom Right
        {kScreen, {639, 511}, 4},    // just left of and above the centre
        {kRightMonitor, {1380, 1000}, 6},
        {kRightMonitor, {2550, 500}, 2},
        {kRightMonitor, {1290, 300}, 0},
        {kLeftMonitor, {-10, 500}, 2},
        {kLeftMonitor, {-1270, 900}, 1},
        {kUpperMonitor, {640, -10}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(QxChooseBackground(c.point, c.monitor), c.background);
    }
}

TEST(MenuPlacement, PutsTheHotSpotOnThePointAndFitsTheMenuIntoTheMonitor) {
    const RECT kWholePlane{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    struct Case {
        const char* name;
        TQxMenuPlacementInput in;  // point, hot spot, width, height, parent width, monitor
        TQxMenuPlacement out;      // left, top, window height
    };
    const Case cases[] = {
        {"hot spot on the point", {{500, 400}, {10, 20}, 200, 300, 0, kScreen}, {490, 380, 300}},
        {"first menu over the right edge moves by its width", {{1200, 100}, {0, 0}, 100, 50, 0, kScreen}, {1100, 100, 50}},
        {"touching the right edge counts", {{1180, 100}, {0, 0}, 100, 50, 0, kScreen}, {1080, 100, 50}},
        {"one pixel short of the edge stays", {{1179, 100}, {0, 0}, 100, 50, 0, kScreen}, {1179, 100, 50}},
        {"submenu: its width and three quarters of the parent's", {{1200, 100}, {0, 0}, 100, 50, 200, kScreen}, {950, 100, 50}},
        {"three quarters after whole quarters", {{1200, 100}, {0, 0}, 100, 50, 203, kScreen}, {950, 100, 50}},
        {"a zero-width menu beyond the edge ends", {{1300, 100}, {0, 0}, 0, 50, 0, kScreen}, {1300, 100, 50}},
        {"a zero-width submenu moves by the parent's share", {{1300, 100}, {0, 0}, 0, 50, 100, kScreen}, {1225, 100, 50}},
        {"far beyond the edge: one step at a time, counted", {{2000000000, 0}, {0, 0}, 1, 1, 0, kScreen}, {1278, 0, 1}},
        {"bottom: up until the full height is one pixel clear", {{100, 1000}, {0, 0}, 80, 100, 0, kScreen}, {100, 923, 100}},
        {"taller than the screen: shorter by tens, top 0", {{100, 500}, {0, 0}, 80, 1500, 0, kScreen}, {100, 0, 1020}},
        {"exactly the screen's height stays", {{100, 0}, {0, 0}, 80, 1024, 0, kScreen}, {100, 0, 1024}},
        {"one pixel taller loses ten", {{100, 0}, {0, 0}, 80, 1025, 0, kScreen}, {100, 0, 1015}},
        {"never beyond the left and top edges", {{5, 5}, {50, 50}, 80, 100, 0, kScreen}, {0, 0, 100}},
        {"second monitor: its right edge", {{2500, 100}, {0, 0}, 100, 50, 0, kRightMonitor}, {2400, 100, 50}},
        {"second monitor: its left edge", {{1290, 10}, {50, 50}, 100, 50, 0, kRightMonitor}, {1280, 0, 50}},
        {"a monitor above: its bottom edge", {{100, -20}, {0, 0}, 80, 100, 0, kUpperMonitor}, {100, -101, 100}},
        {"a monitor above: taller than it", {{100, -20}, {0, 0}, 80, 900, 0, kUpperMonitor}, {100, -800, 800}},
        {"a monitor to the left", {{-5, 100}, {0, 0}, 100, 50, 0, kLeftMonitor}, {-105, 100, 50}},
        {"a replaced lookup's monitor as tall as coordinates go", {{0, 0}, {0, 0}, 80, 100, 0, kWholePlane}, {0, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQxMenuPlacement placed = QxPlaceMenu(c.in);
        EXPECT_EQ(placed.Left, c.out.Left);
        EXPECT_EQ(placed.Top, c.out.Top);
        EXPECT_EQ(placed.WindowHeight, c.out.WindowHeight);
    }
}

TEST(MonitorRect, IsTheSystemsMonitorUnlessReplaced) {
    // Whatever monitor this machine has: the one that holds the point, or the nearest.
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
    const RECT screen = info.rcMonitor;
    for (POINT p : {POINT{screen.left + 10, screen.top + 10}, POINT{screen.left - 500, screen.top + 20}}) {
        RECT r = QxMonitorRectAt(p);
        EXPECT_TRUE(EqualRect(&r, &screen)) << p.x << "," << p.y;
        RECT work = QxWorkAreaAt(p);
        EXPECT_TRUE(EqualRect(&work, &info.rcWork)) << p.x << "," << p.y;
    }
    // A replaced lookup answers for both, its monitors all work area.
    const RECT beside{screen.right, screen.top, screen.right + 1280, screen.top + 1024};
    QxSetMonitorLookup([&](POINT p) { return p.x >= screen.right ? beside : screen; });
    RECT right = QxMonitorRectAt(POINT{screen.right + 200, 10});
    EXPECT_TRUE(EqualRect(&right, &beside));
    RECT rightWork = QxWorkAreaAt(POINT{screen.right + 200, 10});
    EXPECT_TRUE(EqualRect(&rightWork, &beside));
    QxSetMonitorLookup(nullptr);
    RECT back = QxMonitorRectAt(POINT{screen.right + 200, 10});
    EXPECT_FALSE(EqualRect(&back, &beside));
}

}  // namespace

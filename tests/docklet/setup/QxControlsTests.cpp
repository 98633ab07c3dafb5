// The dialogs' own containers: what a group box holds shows above its frame, however the
// control got there.
#include "QxControls.h"
#include "QxHandle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns a width and height into edges, so Bounds(20, 30, 100, 60) gives left 20, top 30, right
// 120, bottom 90.
RECT Bounds(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

// Integer midpoint of the rectangle, a point inside the control to hit-test; for the bounds above
// it is (70, 60).
POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

TEST(GroupBox, WhatItHoldsLiesAboveItsFrame) {
    qx::TWindowHandle host(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(host);
    TQxGroupBox box;
    box.Create(host.Get(), 100, L"Box", Bounds(10, 10, 320, 260), nullptr);
    TQxPanel panel;
    TQxEdit edit;
    TQxLabel moved;
    struct Case {
        const char* title;
        TQxControl& control;
        RECT bounds;
        // Creates or moves the control to the case's bounds; cases run in order, so each control
        // arrives after the ones before it.
        std::function<void(const RECT&)> place;
    } cases[] = {
        {"a panel made inside", panel, Bounds(20, 30, 100, 60), [&](const RECT& r) { panel.Create(box.Handle(), 101, r); }},
        {"an edit made inside", edit, Bounds(150, 30, 120, 22),
         [&](const RECT& r) { edit.Create(box.Handle(), 102, r, nullptr); }},
        {"a label moved in", moved, Bounds(20, 150, 120, 16),
         [&](const RECT& r) {
             // Made under the host first, so this case reaches the box through reparenting rather
             // than through creation.
             moved.Create(host.Get(), 103, L"moved", r, nullptr);
             moved.SetParent(box.Handle(), r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.place(c.bounds);
        // CWP_ALL counts hidden and disabled children, since the host popup is never shown.
        EXPECT_EQ(ChildWindowFromPointEx(box.Handle(), Centre(c.bounds), CWP_ALL), c.control.Handle());
    }
    // Each earlier control keeps its place above the frame as later ones arrive.
    for (const Case& c : cases) EXPECT_EQ(ChildWindowFromPointEx(box.Handle(), Centre(c.bounds), CWP_ALL), c.control.Handle());
}

}  // namespace

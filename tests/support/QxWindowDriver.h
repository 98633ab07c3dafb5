#pragma once
// Driving the docklet's windows as the dock's message loop and a user would: pumping this
// thread's messages so real timers tick and posted requests arrive, finding windows by class,
// sending them the mouse and keyboard messages the system would.
#include "QxWindowSearch.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace qxtest {

// Dispatches this thread's messages for about `milliseconds`.
void Pump(DWORD milliseconds);
// Dispatches messages until `done` holds or `timeoutMilliseconds` pass; whether it held.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMilliseconds = 5000);

// The top-level windows of this process with that class, from the bottom of the z-order up.
using qx::WindowsOfClass;
// The docklet's menu windows on the screen: the cascade, first menu first (closed
// cascades' windows are kept hidden for the next).
std::vector<HWND> MenuWindows();
// The message-only windows of this process with that class.
std::vector<HWND> MessageOnlyWindowsOfClass(const std::wstring& className);

RECT WindowRect(HWND window);
// The colour (0xBBGGRR) the screen shows at the centre of a window once its top-level window
// has painted itself anew: what a user sees there, whatever covers it.
COLORREF ScreenColourAtCentre(HWND window);

// Mouse messages at a point in the window's client coordinates.
void MoveMouse(HWND window, int x, int y);
void PressLeft(HWND window, int x, int y, WPARAM keys = 0);
void ReleaseLeft(HWND window, int x, int y);
void DoubleClickLeft(HWND window, int x, int y, WPARAM keys = 0);
// A wheel turn the window receives (the active one gets it), the pointer at its centre or at
// a point of the screen.
void TurnWheel(HWND window, int delta);
void TurnWheel(HWND window, int delta, POINT pointer);
void PressKey(HWND window, UINT virtualKey);
void TypeChar(HWND window, wchar_t character);

}  // namespace qxtest

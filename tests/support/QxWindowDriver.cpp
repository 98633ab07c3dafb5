/*
 * Drives windows from a test on the calling thread. PumpUntil is the message loop every wait goes
 * through: it dispatches all queued messages, tests the condition, and sleeps until new input or
 * one millisecond passes, repeating until the timeout. The input helpers send mouse and keyboard
 * messages straight to a window procedure with SendMessageW. They take effect before returning and
 * never pass through the system's input queue. The finders list this process's windows by class.
 */
#include "QxWindowDriver.h"

#include <algorithm>

namespace qxtest {

void Pump(DWORD milliseconds) {
    // A condition that never holds makes PumpUntil run the full time and return false.
    PumpUntil([] { return false; }, milliseconds);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMilliseconds) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Tested only after the queue is drained, so a condition that already holds returns after
        // a single pass of dispatching.
        if (done()) return true;
        // The unsigned subtraction stays correct when GetTickCount wraps around past 2^32
        // milliseconds.
        if (GetTickCount() - start >= timeoutMilliseconds) return false;
        // Waits at most 1 ms, or less if input arrives, rather than spinning the processor.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

std::vector<HWND> MenuWindows() {
    std::vector<HWND> windows = WindowsOfClass(L"QX LAYERED WINDOW");
    // Hidden windows of the class are dropped.
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](HWND window) { return !IsWindowVisible(window); }),
                  windows.end());
    return windows;
}

std::vector<HWND> MessageOnlyWindowsOfClass(const std::wstring& className) {
    std::vector<HWND> windows;
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, className.c_str(), nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        // FindWindowExW with HWND_MESSAGE also finds message-only windows of other processes, so
        // only this process's windows are kept.
        if (process == GetCurrentProcessId()) windows.push_back(window);
    }
    return windows;
}

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

COLORREF ScreenColourAtCentre(HWND window) {
    // Repaints the whole top-level window and its children synchronously first, so the pixel read
    // shows the current drawing.
    RedrawWindow(GetAncestor(window, GA_ROOT), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT rect = WindowRect(window);
    HDC screen = GetDC(nullptr);
    // The centre of the window's screen rectangle by integer division: left 100 and right 301 give
    // x 200.
    COLORREF colour = GetPixel(screen, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return colour;
}

void MoveMouse(HWND window, int x, int y) { SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

void PressLeft(HWND window, int x, int y, WPARAM keys) {
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
}

void ReleaseLeft(HWND window, int x, int y) { SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

// Sends the system's order for a double click: down, up, the double-click message carrying the
// button flag, then up again.
void DoubleClickLeft(HWND window, int x, int y, WPARAM keys) {
    PressLeft(window, x, y, keys);
    ReleaseLeft(window, x, y);
    SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON | keys, MAKELPARAM(x, y));
    ReleaseLeft(window, x, y);
}

void TurnWheel(HWND window, int delta) {
    RECT rect{};
    GetWindowRect(window, &rect);
    TurnWheel(window, delta, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

void TurnWheel(HWND window, int delta, POINT pointer) {
    // The delta goes in the high word of wParam with no key flags. The coordinates are screen
    // coordinates cut to signed 16 bits, so a negative position survives: x -10 becomes 0xFFF6.
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                 MAKELPARAM(static_cast<WORD>(static_cast<short>(pointer.x)), static_cast<WORD>(static_cast<short>(pointer.y))));
}

void PressKey(HWND window, UINT virtualKey) {
    // An lParam of 1 means a repeat count of one. The value 0xC0000001 on key-up sets the
    // previous-state and transition bits with the same count.
    SendMessageW(window, WM_KEYDOWN, virtualKey, 1);
    SendMessageW(window, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001));
}

void TypeChar(HWND window, wchar_t character) { SendMessageW(window, WM_CHAR, character, 1); }

}  // namespace qxtest

#pragma once
// Scripted runs must never wait for a user: every message box that shows on the dock's
// thread (the docklets' included) is written to the log and closed with its default button
// a moment later, after a screenshot when one was asked for.
#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "QxGdiScopes.h"
#include "QxHandle.h"
#include "QxText.h"

namespace qxdock {

class TMessageBoxCloser {
public:
    // Watches the calling thread's windows from now on.
    TMessageBoxCloser();
    ~TMessageBoxCloser();
    TMessageBoxCloser(const TMessageBoxCloser&) = delete;
    TMessageBoxCloser& operator=(const TMessageBoxCloser&) = delete;

    // The next message box is saved to this PNG file before it is closed.
    void ShotNextTo(const std::wstring& path) { nextShot_ = path; }
    // While the next message box is up, before it is closed: what a user does then (choosing
    // Exit on the dock's bar, say).
    void WhileNextIsUp(std::function<void()> action) { whileNextIsUp_ = std::move(action); }

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept;
    static void CALLBACK CloseTimerProc(HWND, UINT, UINT_PTR timer, DWORD) noexcept;
    void Shown(HWND box);
    void Close(UINT_PTR timer);

    qx::THookHandle hook_;
    // Boxes waiting to be closed, by the thread timer that will close them.
    std::map<UINT_PTR, HWND> pending_;
    std::wstring nextShot_;
    std::function<void()> whileNextIsUp_;
};

}  // namespace qxdock

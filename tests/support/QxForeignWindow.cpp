/*
 * Runs a STATIC popup on a worker thread with its own message loop. The constructor waits up to
 * ten seconds for that thread to signal that the window and its queue exist, and the destructor
 * posts WM_QUIT to the thread and joins it.
 */
#include "QxForeignWindow.h"

#include "QxHandle.h"

namespace qxtest {

ForeignWindow::ForeignWindow(RECT place) {
    qx::TKernelHandle made(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    thread_ = std::thread([this, place, event = made.Get()] { Run(place, event); });
    WaitForSingleObject(made.Get(), 10000);
}

ForeignWindow::~ForeignWindow() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
}

void ForeignWindow::Run(RECT place, HANDLE made) {
    window_ = CreateWindowExW(0, L"STATIC", L"another program", WS_POPUP | WS_BORDER, place.left, place.top,
                              place.right - place.left, place.bottom - place.top, nullptr, nullptr, nullptr, nullptr);
    threadId_ = GetCurrentThreadId();
    // The queue exists before the maker goes on, so the quit it posts is never lost.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(made);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Destroyed here, on the thread that made it, once GetMessageW has returned 0 for the WM_QUIT.
    if (window_) DestroyWindow(window_);
}

void ForeignWindow::Show() {
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void ForeignWindow::Hide() {
    // SWP_NOZORDER leaves the window's place in the z-order as Show set it.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace qxtest

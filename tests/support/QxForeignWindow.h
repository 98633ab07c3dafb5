#pragma once
// A plain top-level window on a thread of its own with its own message loop: to the docklet,
// whose windows belong to the test's thread, it is another program's window coming and going.
#include <windows.h>

#include <thread>

namespace qxtest {

class ForeignWindow {
public:
    // Made hidden over that rectangle of the screen; the thread runs until this goes.
    explicit ForeignWindow(RECT place);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    HWND Handle() const { return window_; }
    // Shown above every window so far, topmost ones too, without taking the activation, as
    // another program's topmost window (a notification, a tool palette) opens; back from the screen.
    void Show();
    void Hide();

private:
    void Run(RECT place, HANDLE made);

    HWND window_ = nullptr;
    DWORD threadId_ = 0;
    std::thread thread_;
};

}  // namespace qxtest

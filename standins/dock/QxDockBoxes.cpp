/*
 * Keeps scripted runs from blocking on message boxes. A CBT hook on the constructing thread
 * reports each window activation to Shown, which keeps only message boxes, logs their title and
 * text, and starts a thread timer. When the timer fires, Close takes the requested screenshot,
 * runs the queued action, and posts a click on the default button. The static callbacks reach the
 * instance through a thread-local pointer, which the constructor sets and the destructor clears.
 */
#include "QxDockBoxes.h"

#include <algorithm>

#include "QxDockGdiPlus.h"
#include "QxDockLog.h"
#include "QxWindowText.h"

namespace qxdock {

namespace {

thread_local TMessageBoxCloser* Closer = nullptr;

// Long enough for the box to have painted itself when it is photographed.
constexpr UINT CloseDelay = 250;
// The static control that holds a message box's text.
constexpr int MessageBoxTextId = 0xFFFF;

using qx::WindowClassName;
using qx::WindowText;

bool IsMessageBox(HWND window) {
    // Message boxes are dialogs with a text control of this id; other dialogs lack it.
    return WindowClassName(window) == L"#32770" && GetDlgItem(window, MessageBoxTextId) != nullptr;
}

}  // namespace

TMessageBoxCloser::TMessageBoxCloser() {
    Closer = this;
    hook_.Reset(SetWindowsHookExW(WH_CBT, HookProc, nullptr, GetCurrentThreadId()));
}

TMessageBoxCloser::~TMessageBoxCloser() {
    hook_.Reset();
    for (const auto& [timer, box] : pending_) KillTimer(nullptr, timer);
    Closer = nullptr;
}

LRESULT CALLBACK TMessageBoxCloser::HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
    if (code == HCBT_ACTIVATE && Closer != nullptr) Guarded([&] { Closer->Shown(reinterpret_cast<HWND>(wParam)); });
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK TMessageBoxCloser::CloseTimerProc(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
    if (Closer != nullptr) Guarded([&] { Closer->Close(timer); });
}

void TMessageBoxCloser::Shown(HWND box) {
    if (!IsMessageBox(box)) return;
    // HCBT_ACTIVATE fires on every activation, so a box already waiting is neither logged nor
    // given a second timer.
    bool known = std::any_of(pending_.begin(), pending_.end(), [box](const auto& entry) { return entry.second == box; });
    if (known) return;
    Log("message box [" + qx::Utf8(WindowText(box)) + "]: " + qx::Utf8(WindowText(GetDlgItem(box, MessageBoxTextId))));
    UINT_PTR timer = SetTimer(nullptr, 0, CloseDelay, CloseTimerProc);
    if (timer != 0) pending_[timer] = box;
}

void TMessageBoxCloser::Close(UINT_PTR timer) {
    // Thread timers repeat, so each one is killed on its first tick.
    KillTimer(nullptr, timer);
    auto found = pending_.find(timer);
    if (found == pending_.end()) return;
    HWND box = found->second;
    pending_.erase(found);
    if (!IsWindow(box)) return;
    if (!nextShot_.empty()) {
        std::wstring path = std::exchange(nextShot_, std::wstring());
        Log((SaveScreenshot(path) ? "screenshot " : "cannot save a screenshot to ") + qx::Utf8(path));
    }
    if (std::function<void()> action = std::exchange(whileNextIsUp_, nullptr)) action();
    // The action, quitting the dock for example, may have destroyed the box along with its owner.
    if (!IsWindow(box)) return;  // gone with its owner
    LRESULT defaultButton = SendMessageW(box, DM_GETDEFID, 0, 0);
    // DM_GETDEFID carries DC_HASDEFID in the high word when a default button exists; otherwise
    // Cancel is clicked.
    WORD button = HIWORD(defaultButton) == DC_HASDEFID ? LOWORD(defaultButton) : IDCANCEL;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

}  // namespace qxdock

/*
 * Catches message boxes through a WH_CALLWNDPROCRET hook on this thread. When a #32770 dialog with
 * the message-box text control returns from WM_INITDIALOG, Catch records it, runs any pending
 * action and posts a click. The active catcher is a thread_local pointer, and each catcher
 * restores the one it replaced.
 */
#include "QxMessageBoxes.h"

#include "QxCallbackGuard.h"
#include "QxProcessWindows.h"
#include "QxWindowText.h"

#include <algorithm>
#include <utility>

namespace qxtest {

namespace {

thread_local MessageBoxCatcher* ActiveCatcher = nullptr;
constexpr int MessageBoxTextId = 0xFFFF;
constexpr wchar_t CaughtMark[] = L"QxTestCaughtMessageBox";

using qx::WindowText;
std::wstring WindowClass(HWND window) { return qx::WindowClassName(window); }

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM lParam) noexcept {
    return Guarded<BOOL>(FALSE, [&] {
        auto* box = reinterpret_cast<CaughtMessageBox*>(lParam);
        std::wstring kind = WindowClass(child);
        LONG style = GetWindowLongW(child, GWL_STYLE);
        if (_wcsicmp(kind.c_str(), L"Button") == 0 && (style & WS_VISIBLE)) box->buttons.push_back(WindowText(child));
        if (_wcsicmp(kind.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
            auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            // LoadIconW with a null instance returns the shared system icon, so comparing handles
            // tells whether the box shows the error icon.
            if (icon != nullptr && icon == LoadIconW(nullptr, IDI_ERROR)) box->errorIcon = true;
        }
        return TRUE;
    });
}

}  // namespace

std::vector<std::wstring> LatinWords(std::wstring text, const std::vector<std::wstring>& named) {
    // The longest first, so that a path is not cut up by a name it holds.
    std::vector<std::wstring> parts = named;
    std::sort(parts.begin(), parts.end(), [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
    // With text "Cannot open C:\x\Qx.ini" and the named parts Qx and C:\x\Qx.ini, the path goes
    // first and the words are Cannot and open. Removing Qx first would leave x and ini behind.
    for (const std::wstring& part : parts) {
        if (part.empty()) continue;
        for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at))
            text.replace(at, part.size(), L" ");
    }
    std::vector<std::wstring> words;
    std::wstring word;
    // The appended space ends the last word, so a text ending in a letter still yields it.
    for (wchar_t c : text + L" ") {
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

bool HasChineseCharacters(const std::wstring& text) {
    // Checks only the basic CJK Unified Ideographs block, U+4E00 to U+9FFF.
    for (wchar_t c : text)
        if (c >= 0x4E00 && c <= 0x9FFF) return true;
    return false;
}

bool IsMessageBox(HWND dialog) { return GetDlgItem(dialog, MessageBoxTextId) != nullptr; }

std::wstring MessageBoxText(HWND box) { return ShownText(GetDlgItem(box, MessageBoxTextId)); }

MessageBoxCatcher::MessageBoxCatcher()
    : hook_(SetWindowsHookExW(WH_CALLWNDPROCRET, HookProc, nullptr, GetCurrentThreadId())), outer_(ActiveCatcher) {
    ActiveCatcher = this;
}

MessageBoxCatcher::~MessageBoxCatcher() {
    hook_.Reset();
    ActiveCatcher = outer_;
}

LRESULT CALLBACK MessageBoxCatcher::HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
    // Read once the box has finished its WM_INITDIALOG: a system-modal box is activated while
    // it is made, before its text and icon are set.
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && ActiveCatcher != nullptr && call->message == WM_INITDIALOG)
        Guarded([&] { ActiveCatcher->Catch(call->hwnd); });
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void MessageBoxCatcher::Catch(HWND box) {
    if (WindowClass(box) != L"#32770" || !IsMessageBox(box)) return;
    if (GetPropW(box, CaughtMark) != nullptr) return;  // activated again: already caught
    SetPropW(box, CaughtMark, reinterpret_cast<HANDLE>(1));
    CaughtMessageBox caught;
    caught.caption = WindowText(box);
    caught.text = WindowText(GetDlgItem(box, MessageBoxTextId));
    caught.owner = GetWindow(box, GW_OWNER);
    EnumChildWindows(box, ReadBoxChild, reinterpret_cast<LPARAM>(&caught));
    caught_.push_back(caught);
    // The action is taken out before it runs, so a box the action itself shows does not run it
    // again.
    if (whileUp_) std::exchange(whileUp_, nullptr)();
    LRESULT defaultButton = SendMessageW(box, DM_GETDEFID, 0, 0);
    // DM_GETDEFID puts DC_HASDEFID in the high word when the box has a default button; otherwise
    // the box is cancelled.
    WORD button = HIWORD(defaultButton) == DC_HASDEFID ? LOWORD(defaultButton) : IDCANCEL;
    if (answer_ != 0 && GetDlgItem(box, answer_) != nullptr) button = static_cast<WORD>(answer_);
    // Posted, not sent: the box's own message loop handles the click after WM_INITDIALOG returns,
    // so the call that showed the box returns with that button.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

}  // namespace qxtest

/*
 * Finds another process's dialogs by walking the top-level windows. It reads, writes and clicks
 * their controls through messages that either time out or are posted, so a hung or blocked target
 * cannot stall the test.
 */
#include "QxProcessWindows.h"

#include "QxDialogDriver.h"
#include "QxWindowDriver.h"
#include "QxCallbackGuard.h"
#include "QxText.h"

#include <gtest/gtest.h>

namespace qxtest {

namespace {

// The longest wait for the other thread's reply to a sent message; SMTO_ABORTIFHUNG also gives up
// at once on a hung window.
constexpr UINT kReplyMilliseconds = 5000;

struct DialogSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM lParam) noexcept {
    return Guarded<BOOL>(FALSE, [&] {
        auto* search = reinterpret_cast<DialogSearch*>(lParam);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == search->processId && IsWindowVisible(window) && ClassOf(window) == L"#32770")
            search->found.push_back(window);
        return TRUE;
    });
}

}  // namespace

std::vector<HWND> DialogsOfProcess(DWORD processId) {
    DialogSearch search{processId, {}};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForDialog(DWORD processId, const std::function<bool(HWND)>& accepts, DWORD timeoutMilliseconds) {
    HWND dialog = nullptr;
    PumpUntil(
        [&] {
            // The loop does not stop at a match, so when several dialogs accept, the last one in
            // EnumWindows order is kept.
            for (HWND candidate : DialogsOfProcess(processId))
                if (accepts(candidate)) dialog = candidate;
            return dialog != nullptr;
        },
        timeoutMilliseconds);
    return dialog;
}

std::wstring ShownText(HWND control) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kReplyMilliseconds, &length)) return L"";
    // One extra character holds the terminating null; WM_GETTEXT reports the characters copied
    // without it, and the resize keeps that count.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             kReplyMilliseconds, &copied))
        return L"";
    text.resize(copied);
    return text;
}

void PutText(HWND edit, const std::wstring& text) {
    ASSERT_NE(edit, nullptr);
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                    kReplyMilliseconds, &ignored));
}

void PostClick(HWND button) {
    ASSERT_NE(button, nullptr);
    // Posting returns at once, so a click that opens a modal message box in the target does not
    // block the test.
    ASSERT_TRUE(IsWindowVisible(button) && IsWindowEnabled(button)) << "not clickable: " << qx::Utf8(ShownText(button));
    ASSERT_TRUE(PostMessageW(button, BM_CLICK, 0, 0));
}

void PostAnswer(HWND box, int answer) {
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0));
}

}  // namespace qxtest

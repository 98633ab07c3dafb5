#pragma once
// The windows of another process, as a test drives a program it started the way a user
// does: its dialogs, what their controls show, and clicks and answers posted to them, so that
// a program that stops in a message box while handling a click never blocks the test.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace qxtest {

// The process's visible dialogs (class #32770) that are top-level, topmost first.
std::vector<HWND> DialogsOfProcess(DWORD processId);
// The first of them that `accepts`, waited for; null when none came in time.
HWND WaitForDialog(DWORD processId, const std::function<bool(HWND)>& accepts, DWORD timeoutMilliseconds = 30000);
// What a control of any process shows, asked of its own thread.
std::wstring ShownText(HWND control);
// Replaces an edit's text as pasting over it does (the edit tells its dialog of the change).
void PutText(HWND edit, const std::wstring& text);
// A click on an enabled, visible button, posted.
void PostClick(HWND button);
// The answer to a message box (IDYES, IDNO, IDOK, ...), posted.
void PostAnswer(HWND box, int answer);

}  // namespace qxtest

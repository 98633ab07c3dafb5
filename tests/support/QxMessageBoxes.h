#pragma once
// Message boxes the code under test shows, caught and closed so that no test blocks.
#include <windows.h>

#include "QxHandle.h"

#include <functional>
#include <string>
#include <vector>

namespace qxtest {

// What a message box showed the user.
struct CaughtMessageBox {
    std::wstring caption;
    std::wstring text;
    bool errorIcon = false;             // the system's error icon (MB_ICONERROR)
    std::vector<std::wstring> buttons;  // the captions of its visible buttons, in order
    HWND owner = nullptr;
};

// Whether a dialog is a message box: it has the text control message boxes have.
bool IsMessageBox(HWND dialog);
// A message box's text, asked of its own thread (the box may be another process's).
std::wstring MessageBoxText(HWND box);

// The words in Latin letters a text shows besides what it names: `named` are the parts that
// stay as they come (file names, the system's reason, product names), taken out first. A
// message in the dialogs' language has none; one in English has them all.
std::vector<std::wstring> LatinWords(std::wstring text, const std::vector<std::wstring>& named);
// Whether a text has a character of the CJK ideographs.
bool HasChineseCharacters(const std::wstring& text);

// While it lives, every message box shown on the creating thread is recorded and closed
// with its default button as soon as it is up, so code under test that reports an error in
// a message box never blocks the test. Boxes shown inside a box's own loop are caught too.
class MessageBoxCatcher {
public:
    MessageBoxCatcher();
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    const std::vector<CaughtMessageBox>& Caught() const { return caught_; }
    void Clear() { caught_.clear(); }
    // From now on, boxes that have this button (IDYES, IDNO...) are answered with it instead
    // of their default button; 0 goes back to the default.
    void AnswerWith(int button) { answer_ = button; }
    // Runs once while the next box is up (inside the call that shows it, before it is
    // answered): what the dock or the user may do while code under test waits on a box.
    void WhileNextIsUp(std::function<void()> action) { whileUp_ = std::move(action); }

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept;
    void Catch(HWND box);

    qx::THookHandle hook_;
    MessageBoxCatcher* outer_ = nullptr;
    std::vector<CaughtMessageBox> caught_;
    int answer_ = 0;
    std::function<void()> whileUp_;
};

}  // namespace qxtest

/*
 * Runs a semicolon-separated script of dock commands, one at a time, on the dock bar's window
 * thread. The constructor splits the text into verb and argument pairs. Start posts
 * WM_DOCK_SCRIPT_STEP to the bar, and each Step runs one command through Run; when Run returns
 * Continue, Step posts the next step, so the bar handles its other messages between commands. A
 * wait sets a timer on the bar instead, and the script goes on only when Step is called again.
 * After the last command or an exit command the dock quits with code 0; Fail logs the reason and
 * quits with 2.
 */
#include "QxDockScript.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "QxDock.h"
#include "QxDockBar.h"
#include "QxDockBoxes.h"
#include "QxDockGdiPlus.h"
#include "QxDockLog.h"
#include "QxWindowSearch.h"

namespace qxdock {

namespace {

// Blanks are spaces, tabs, carriage returns and newlines; text made only of them becomes empty.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole positive number, or 0.
long Number(const std::string& text) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The empty check is needed because strtol on "" leaves end at the terminating NUL. So "3"
    // gives 3, while "3x", "-2", "0" and "" all give 0.
    return !text.empty() && *end == '\0' && value > 0 ? value : 0;
}

// Moves the pointer as the user's mouse would: the window under it gets the move.
bool PointAt(const std::wstring& className, size_t index, long x, long y) {
    // Index counts only visible windows of the class, starting at 1, in the order the search
    // returns them.
    std::vector<HWND> windows = qx::WindowsOfClass(className);
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](HWND w) { return !IsWindowVisible(w); }),
                  windows.end());
    if (index < 1 || index > windows.size()) return false;
    RECT rect{};
    GetWindowRect(windows[index - 1], &rect);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute mouse input is in 0..65535 across the screen. For example, pixel 959 on a 1920-wide
    // screen gives 959*65535/1919 = 32750.
    input.mi.dx = (rect.left + x) * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = (rect.top + y) * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendInput(1, &input, sizeof input) == 1;
}

}  // namespace

TDockScript::TDockScript(TDock& dock, const std::string& text) : dock_(dock) {
    std::stringstream commands(text);
    std::string part;
    // Empty pieces are skipped, so "add a;;click 1;" yields two commands.
    while (std::getline(commands, part, ';')) {
        part = Trim(part);
        if (part.empty()) continue;
        size_t space = part.find_first_of(" \t");
        // The verb runs up to the first space or tab, and the trimmed rest is the argument: "wait
        // 500" gives "wait" and "500".
        TCommand command{part.substr(0, space), space == std::string::npos ? "" : Trim(part.substr(space))};
        commands_.push_back(command);
    }
}

void TDockScript::Start() { PostMessageW(dock_.Bar(), WM_DOCK_SCRIPT_STEP, 0, 0); }

void TDockScript::Step() {
    // Once stopped, any step still queued or a late timer call does nothing, so the dock is not
    // quit twice.
    if (stopped_) return;
    if (next_ >= commands_.size()) {
        stopped_ = true;
        dock_.Quit(0);
        return;
    }
    const TCommand& command = commands_[next_++];
    Log("> " + command.Verb + (command.Argument.empty() ? "" : " " + command.Argument));
    switch (Run(command)) {
    case TNext::Continue:
        PostMessageW(dock_.Bar(), WM_DOCK_SCRIPT_STEP, 0, 0);
        break;
    // Neither posts a step; after Waiting the script resumes only when Step is called from
    // outside.
    case TNext::Waiting:
    case TNext::Stop:
        break;
    }
}

TDockScript::TNext TDockScript::Fail(const std::string& why) {
    Log("script error: " + why);
    stopped_ = true;
    // Exit code 2 tells a failed script apart from one that ran to its end (0).
    dock_.Quit(2);
    return TNext::Stop;
}

TDockScript::TNext TDockScript::Run(const TCommand& command) {
    const std::string& verb = command.Verb;
    const std::string& argument = command.Argument;
    std::wstring path = qx::Widen(argument, CP_UTF8);
    auto icon = [&]() -> TDockIcon* {
        long n = Number(argument);
        // Script numbers start at 1: "click 2" targets Icon(1). A non-number gives 0 and so null.
        return n >= 1 && static_cast<size_t>(n) <= dock_.IconCount() ? &dock_.Icon(static_cast<size_t>(n - 1))
                                                                      : nullptr;
    };
    if (verb == "add") {
        if (!dock_.Add(path)) return Fail("cannot add an icon for " + argument);
    } else if (verb == "click" || verb == "rclick") {
        TDockIcon* target = icon();
        if (!target) return Fail("no icon " + argument);
        if (verb == "click")
            dock_.LeftClick(*target, dock_.IconCentre());
        else
            dock_.RightClick(*target, dock_.IconCentre());
    } else if (verb == "wait") {
        // The timer's elapse is the argument in milliseconds; a missing or malformed number gives
        // 0.
        SetTimer(dock_.Bar(), ScriptTimer, static_cast<UINT>(Number(argument)), nullptr);
        return TNext::Waiting;
    } else if (verb == "shot") {
        if (!SaveScreenshot(path)) return Fail("cannot save a screenshot to " + argument);
        Log("screenshot " + argument);
    } else if (verb == "boxshot") {
        if (dock_.MessageBoxes()) dock_.MessageBoxes()->ShotNextTo(path);
    } else if (verb == "pick") {
        dock_.QueueBrowseAnswer(path);
    } else if (verb == "remove") {
        TDockIcon* target = icon();
        if (!target) return Fail("no icon " + argument);
        dock_.Remove(*target);
    } else if (verb == "hover") {
        // "hover N X Y": the pointer to (X, Y) in the N-th menu window of the open cascade.
        std::stringstream numbers(argument);
        long n = 0, x = 0, y = 0;
        // All three numbers must parse; n is the 1-based menu window among the visible ones of
        // that class.
        if (!(numbers >> n >> x >> y) || !PointAt(L"QX LAYERED WINDOW", static_cast<size_t>(n), x, y))
            return Fail("no menu window to hover: " + argument);
    } else if (verb == "save") {
        dock_.Save();
    } else if (verb == "exit") {
        stopped_ = true;
        dock_.Quit(0);
        return TNext::Stop;
    } else {
        return Fail("unknown command " + verb);
    }
    return TNext::Continue;
}

}  // namespace qxdock

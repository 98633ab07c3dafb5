#include "QxDockScript.h"

#include <windows.h>
#include <commctrl.h>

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
    return !text.empty() && *end == '\0' && value > 0 ? value : 0;
}

// Moves the pointer as the user's mouse would: the window under it gets the move.
bool PointAt(const std::wstring& className, size_t index, long x, long y) {
    std::vector<HWND> windows = qx::WindowsOfClass(className);
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](HWND w) { return !IsWindowVisible(w); }),
                  windows.end());
    if (index < 1 || index > windows.size()) return false;
    RECT rect{};
    GetWindowRect(windows[index - 1], &rect);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = (rect.left + x) * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = (rect.top + y) * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendInput(1, &input, sizeof input) == 1;
}

// The dialog the user would be working in: the enabled one among this thread's visible
// dialogs (an open dialog's owner is disabled), message boxes left aside.
BOOL CALLBACK FindActiveDialog(HWND window, LPARAM found) noexcept {
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    if (wcscmp(name, L"#32770") == 0 && IsWindowVisible(window) && IsWindowEnabled(window) &&
        GetDlgItem(window, 0xFFFF) == nullptr)
        *reinterpret_cast<HWND*>(found) = window;
    return TRUE;
}

HWND ActiveDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindActiveDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct TControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK FindControl(HWND child, LPARAM search) noexcept {
    auto* wanted = reinterpret_cast<TControlSearch*>(search);
    if (wanted->found == nullptr && GetDlgCtrlID(child) == wanted->id) wanted->found = child;
    return TRUE;
}

// A control at any depth of the dialog (the docklet's dialogs hold controls in panels).
HWND ControlOf(HWND dialog, int id) {
    TControlSearch search{id, nullptr};
    EnumChildWindows(dialog, FindControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The node reached from the tree's top by the 1-based positions, "1 2 1" being the first
// child of the second child of the first top-level node.
HTREEITEM TreeNode(HWND tree, std::stringstream& positions) {
    HTREEITEM node = nullptr;
    long position = 0;
    while (positions >> position) {
        auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, node ? TVGN_CHILD : TVGN_ROOT,
                                                             reinterpret_cast<LPARAM>(node)));
        for (long i = 1; i < position && item != nullptr; ++i)
            item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
        if (item == nullptr || position < 1) return nullptr;
        node = item;
    }
    return node;
}

}  // namespace

TDockScript::TDockScript(TDock& dock, const std::string& text) : dock_(dock) {
    std::stringstream commands(text);
    std::string part;
    while (std::getline(commands, part, ';')) {
        part = Trim(part);
        if (part.empty()) continue;
        size_t space = part.find_first_of(" \t");
        TCommand command{part.substr(0, space), space == std::string::npos ? "" : Trim(part.substr(space))};
        commands_.push_back(command);
    }
}

void TDockScript::Start() { PostMessageW(dock_.Bar(), WM_DOCK_SCRIPT_STEP, 0, 0); }

void TDockScript::Step() {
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
    case TNext::Waiting:
    case TNext::Stop:
        break;
    }
}

TDockScript::TNext TDockScript::Fail(const std::string& why) {
    Log("script error: " + why);
    stopped_ = true;
    dock_.Quit(2);
    return TNext::Stop;
}

TDockScript::TNext TDockScript::Run(const TCommand& command) {
    const std::string& verb = command.Verb;
    const std::string& argument = command.Argument;
    std::wstring path = qx::Widen(argument, CP_UTF8);
    auto icon = [&]() -> TDockIcon* {
        long n = Number(argument);
        return n >= 1 && static_cast<size_t>(n) <= dock_.IconCount() ? &dock_.Icon(static_cast<size_t>(n - 1))
                                                                      : nullptr;
    };
    // A new icon and a right click may open the docklet's modal setup dialog: the next
    // command is queued first, so the script goes on inside the dialog's loop.
    if (verb == "add") {
        PostMessageW(dock_.Bar(), WM_DOCK_SCRIPT_STEP, 0, 0);
        if (!dock_.Add(path)) return Fail("cannot add an icon for " + argument);
        return TNext::Waiting;
    } else if (verb == "click" || verb == "rclick") {
        TDockIcon* target = icon();
        if (!target) return Fail("no icon " + argument);
        if (verb == "click") {
            dock_.LeftClick(target->Window.Get(), dock_.IconCentre());
        } else {
            PostMessageW(dock_.Bar(), WM_DOCK_SCRIPT_STEP, 0, 0);
            dock_.RightClick(target->Window.Get(), dock_.IconCentre());
            return TNext::Waiting;
        }
    } else if (verb == "wait") {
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
        if (!(numbers >> n >> x >> y) || !PointAt(L"QX LAYERED WINDOW", static_cast<size_t>(n), x, y))
            return Fail("no menu window to hover: " + argument);
    } else if (verb == "dialog") {
        return RunDialog(argument);
    } else if (verb == "save") {
        dock_.Save();
    } else if (verb == "exitinbox") {
        if (!dock_.MessageBoxes()) return Fail("no message boxes are watched");
        dock_.MessageBoxes()->WhileNextIsUp([this] {
            stopped_ = true;
            dock_.Quit(0);
        });
    } else if (verb == "exit") {
        stopped_ = true;
        dock_.Quit(0);
        return TNext::Stop;
    } else {
        return Fail("unknown command " + verb);
    }
    return TNext::Continue;
}

// "dialog close", "dialog click ID", "dialog select P1 P2 ...", "dialog shot PATH": the user's
// part in the open dialog. A click is posted, so a dialog it opens runs the rest of the script.
TDockScript::TNext TDockScript::RunDialog(const std::string& argument) {
    // A dialog shows once its loop finds the queue empty: until then this command waits.
    HWND dialog = ActiveDialog();
    if (dialog == nullptr && ++dialogWaits_ <= DialogWaitTries) {
        --next_;
        SetTimer(dock_.Bar(), ScriptTimer, DialogWaitMilliseconds, nullptr);
        return TNext::Waiting;
    }
    dialogWaits_ = 0;
    if (dialog == nullptr) return Fail("no dialog is open for: dialog " + argument);
    std::stringstream words(argument);
    std::string action;
    words >> action;
    if (action == "close") {
        // The dialog ends on a request its close posts: the next command waits for it.
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        SetTimer(dock_.Bar(), ScriptTimer, DialogWaitMilliseconds, nullptr);
        return TNext::Waiting;
    } else if (action == "click") {
        int id = 0;
        HWND button = words >> id ? ControlOf(dialog, id) : nullptr;
        if (button == nullptr) return Fail("no control to click: " + argument);
        PostMessageW(button, BM_CLICK, 0, 0);
    } else if (action == "select") {
        HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
        for (HWND child = GetWindow(dialog, GW_CHILD); tree == nullptr && child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            tree = FindWindowExW(child, nullptr, WC_TREEVIEWW, nullptr);
        HTREEITEM node = tree ? TreeNode(tree, words) : nullptr;
        if (node == nullptr) return Fail("no tree node to select: " + argument);
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
    } else if (action == "shot") {
        std::string file;
        std::getline(words >> std::ws, file);
        RECT frame{};
        GetWindowRect(dialog, &frame);
        std::wstring path = qx::Widen(file, CP_UTF8);
        if (!SaveScreenshot(path, &frame)) return Fail("cannot save a screenshot to " + file);
        Log("screenshot " + file);
    } else {
        return Fail("unknown dialog action " + argument);
    }
    return TNext::Continue;
}

}  // namespace qxdock

#pragma once
// Driving modal dialogs as a user would, from inside their own modal loops: while a
// DialogDriver lives, each dialog that opens on this thread is handed to the next script
// queued for it, and a dialog that no script was queued for is closed as its system menu
// closes it. Scripts find controls by identifier or class, type, pick lines, select tree
// nodes and click buttons with the messages and notifications a user's action brings, and
// read what the user would see.
#include "QxImportPatch.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qxtest {

class DialogDriver {
public:
    using Script = std::function<void(HWND dialog)>;

    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // The script for the next dialog that opens; scripts run in the order they were queued.
    // A script that leaves its dialog open has it closed once it returns.
    void Then(Script script);
    // The captions of the dialogs that opened, in order, as they read when they opened.
    const std::vector<std::wstring>& Opened() const { return opened_; }
    // Scripts still waiting for their dialog.
    size_t Waiting() const { return scripts_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) noexcept;
    void Look();

    UINT_PTR timer_ = 0;
    DialogDriver* outer_ = nullptr;
    std::deque<Script> scripts_;
    std::set<HWND> seen_;
    std::vector<std::wstring> opened_;
};

// ---- Finding controls ----
// The first control below the dialog (at any depth) with that identifier; null when none.
HWND Control(HWND dialog, int id);
// The controls below the dialog of that class (compared without case and without the
// version a visual-styles class name carries), in creation order.
std::vector<HWND> ControlsOfClass(HWND dialog, const std::wstring& className);
// The class name without the version prefix ("6.0.0.0!Button" reads "Button").
std::wstring ClassOf(HWND window);

// ---- Reading ----
std::wstring TextOf(HWND window);
SIZE ClientSize(HWND window);
// Visible itself and in all its containers.
bool Shown(HWND window);

// ---- Acting ----
// Replaces an edit's text as a paste does (one change told).
void SetEditText(HWND edit, const std::wstring& text);
// Types the text at the caret one character at a time (a change told for each).
void TypeText(HWND edit, const std::wstring& text);
// Presses a button: it must be shown and enabled, as for a user.
void Click(HWND button);
// Presses a key in a control of the dialog as the dialog's modal loop hands it on: the
// dialog's own keys (Enter, Esc, Tab) first, the control's after.
void PressDialogKey(HWND dialog, HWND control, UINT virtualKey);
// Closes the dialog through its system menu.
void CloseBySystemMenu(HWND dialog);

// Drop-down lists.
std::vector<std::wstring> Lines(HWND combo);
int SelectedLine(HWND combo);
// Picks a line as a user does: the selection moves and the list tells its change.
void PickLine(HWND combo, int line);

// Tree views. TreeChildren(tree, nullptr) gives the top-level nodes.
std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent);
std::wstring TreeText(HWND tree, HTREEITEM item);
HTREEITEM SelectedTreeItem(HWND tree);
bool TreeExpanded(HWND tree, HTREEITEM item);
// Selects a node as a click on it does: the tree tells the change.
void SelectTreeItem(HWND tree, HTREEITEM item);

// ---- The open-file dialog ----
// In the system's open-file dialog: types the text into its file name field and presses its
// Open button, as a user does to go to a folder (the dialog stays, showing it) or to choose
// a file (the dialog closes).
void TypeFileNameAndOpen(HWND fileDialog, const std::wstring& text);

// While it lives, a module's calls of GetOpenFileNameW show no dialog: each request is
// recorded and answered with `Answer` (a full path), or cancelled while Answer is empty. As
// Windows' dialog does (Wine's opens at any name), a request whose start name cannot name a
// file (a web address, a command line with quotes) fails at once, and the module's
// CommDlgExtendedError then tells FNERR_INVALIDFILENAME.
class OpenFileAnswer {
public:
    struct Request {
        HWND owner = nullptr;
        std::wstring initialFolder;
        std::wstring fileName;
        std::wstring filter;  // its strings joined by "|"
        DWORD flags = 0;
    };

    explicit OpenFileAnswer(HMODULE module);
    ~OpenFileAnswer();
    OpenFileAnswer(const OpenFileAnswer&) = delete;
    OpenFileAnswer& operator=(const OpenFileAnswer&) = delete;

    bool Patched() const { return patch_.Patched() && errorPatch_.Patched(); }

    std::wstring Answer;
    std::vector<Request> Requests;

private:
    static BOOL WINAPI Replacement(OPENFILENAMEW* request) noexcept;
    static DWORD WINAPI ErrorReplacement() noexcept;

    OpenFileAnswer* outer_;
    DWORD error_ = 0;
    ImportPatch patch_;
    ImportPatch errorPatch_;
};

}  // namespace qxtest

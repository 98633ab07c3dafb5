/*
 * Drives modal dialogs by polling on a thread timer. Each DialogDriver becomes the thread's active
 * driver. On every tick it finds the thread's visible dialogs, gives each new one to the next
 * queued script, and closes it through its system menu when no script is queued or the script left
 * it showing. Drivers nest: each remembers the driver active before it, restores it on destruction
 * and fails the test for scripts that never met a dialog. The free functions find controls by
 * child enumeration and act through the messages a user's input brings. OpenFileAnswer patches a
 * module's open-file imports so that requests are recorded and answered without a dialog, and it
 * nests the same way.
 */
#include "QxDialogDriver.h"

#include "QxTempFiles.h"

#include "QxCallbackGuard.h"
#include "QxMessageBoxes.h"
#include "QxWindowText.h"

#include <gtest/gtest.h>

#include <cderr.h>
#include <dlgs.h>

#include <algorithm>
#include <cwctype>

namespace qxtest {

namespace {

// The static timer and import callbacks reach their object only through these per-thread pointers,
// which always hold the innermost object created on this thread.
thread_local DialogDriver* ActiveDriver = nullptr;
thread_local OpenFileAnswer* ActiveAnswer = nullptr;
// A thread timer fires only while some message loop on the thread runs, so a dialog is handled
// about one tick after it shows, inside its own modal loop.
constexpr UINT kTickMilliseconds = 15;

struct ThreadDialogs {
    std::vector<HWND> found;
};

// A dialog of the thread that is up: the dialog class, visible, and no message box (those
// carry their text as control 0xFFFF and are left to the message box catcher).
BOOL CALLBACK CollectDialog(HWND window, LPARAM lParam) noexcept {
    // TRUE keeps the enumeration going; FALSE stops it only after an exception has been reported.
    return Guarded<BOOL>(FALSE, [&] {
        auto* dialogs = reinterpret_cast<ThreadDialogs*>(lParam);
        if (ClassOf(window) == L"#32770" && IsWindowVisible(window) && !IsMessageBox(window))
            dialogs->found.push_back(window);
        return TRUE;
    });
}

struct ChildSearch {
    int id = 0;
    std::wstring className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM lParam) noexcept {
    return Guarded<BOOL>(FALSE, [&] {
        auto* search = reinterpret_cast<ChildSearch*>(lParam);
        // An empty class name means the search is by identifier. Otherwise the identifier is
        // ignored and the class is compared without case, after ClassOf removes any version
        // prefix.
        bool match = search->className.empty() ? GetDlgCtrlID(child) == search->id
                                               : _wcsicmp(ClassOf(child).c_str(), search->className.c_str()) == 0;
        if (match) search->found.push_back(child);
        return TRUE;
    });
}

std::vector<HWND> Children(HWND dialog, ChildSearch search) {
    // EnumChildWindows walks every descendant, not only the direct children, so nested controls
    // match too.
    EnumChildWindows(dialog, CollectChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring JoinedFilter(const wchar_t* filter) {
    std::wstring joined;
    // The filter is a run of null-terminated strings ended by an empty one, and each step skips a
    // string and its terminator. For example, L"Text\0*.txt\0\0" joins to "Text|*.txt", and a null
    // filter gives an empty string.
    for (const wchar_t* part = filter; part != nullptr && *part != L'\0'; part += wcslen(part) + 1) {
        if (!joined.empty()) joined += L"|";
        joined += part;
    }
    return joined;
}

}  // namespace

// ---- DialogDriver ----

DialogDriver::DialogDriver() : outer_(ActiveDriver) {
    ActiveDriver = this;
    // With no window, the timer's WM_TIMER goes to whatever loop pumps this thread, so a dialog's
    // own modal loop keeps Tick firing.
    timer_ = SetTimer(nullptr, 0, kTickMilliseconds, Tick);
}

DialogDriver::~DialogDriver() {
    if (timer_ != 0) KillTimer(nullptr, timer_);
    // Hands the thread back to the driver that was active before this one.
    ActiveDriver = outer_;
    EXPECT_TRUE(scripts_.empty()) << scripts_.size() << " dialog script(s) found no dialog";
}

void DialogDriver::Then(Script script) { scripts_.push_back(std::move(script)); }

void CALLBACK DialogDriver::Tick(HWND, UINT, UINT_PTR, DWORD) noexcept {
    Guarded([] {
        // Ticks that arrive after the last driver is gone do nothing.
        if (ActiveDriver != nullptr) ActiveDriver->Look();
    });
}

void DialogDriver::Look() {
    ThreadDialogs dialogs;
    EnumThreadWindows(GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
    for (HWND dialog : dialogs.found) {
        // seen_ makes sure each dialog handle is handled only once across ticks, even though the
        // dialog stays open while its script's posted close is pending.
        if (!seen_.insert(dialog).second) continue;
        // The caption is read before the script runs, so it shows the dialog as it opened.
        opened_.push_back(TextOf(dialog));
        if (scripts_.empty()) {
            CloseBySystemMenu(dialog);
            continue;
        }
        Script script = std::move(scripts_.front());
        scripts_.pop_front();
        script(dialog);
        // The close is posted, so it takes effect in the modal loop after Look returns. It is
        // posted only when the script has not already closed or hidden the dialog.
        if (IsWindow(dialog) && IsWindowVisible(dialog)) CloseBySystemMenu(dialog);
    }
}

// ---- Finding and reading ----

HWND Control(HWND dialog, int id) {
    ChildSearch search;
    search.id = id;
    std::vector<HWND> found = Children(dialog, search);
    return found.empty() ? nullptr : found.front();
}

std::vector<HWND> ControlsOfClass(HWND dialog, const std::wstring& className) {
    ChildSearch search;
    search.className = className;
    return Children(dialog, search);
}

std::wstring ClassOf(HWND window) {
    std::wstring text = qx::WindowClassName(window);
    size_t bang = text.find(L'!');
    return bang == std::wstring::npos ? text : text.substr(bang + 1);
}

std::wstring TextOf(HWND window) { return qx::WindowText(window); }

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

bool Shown(HWND window) { return window != nullptr && IsWindowVisible(window) != FALSE; }

// ---- Acting ----

void SetEditText(HWND edit, const std::wstring& text) {
    ASSERT_NE(edit, nullptr);
    // Selecting all the text first makes the single EM_REPLACESEL replace the whole contents; TRUE
    // lets the change be undone.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TypeText(HWND edit, const std::wstring& text) {
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    // Moving the caret to the end makes the typed characters append to the existing text.
    LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
    for (wchar_t character : text) SendMessageW(edit, WM_CHAR, character, 1);
}

void Click(HWND button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Shown(button)) << "a hidden button cannot be clicked: " << Utf8(TextOf(button));
    ASSERT_TRUE(IsWindowEnabled(button)) << "a disabled button cannot be clicked: " << Utf8(TextOf(button));
    SendMessageW(button, BM_CLICK, 0, 0);
}

void PressDialogKey(HWND dialog, HWND control, UINT virtualKey) {
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        MSG key{};
        key.hwnd = control;
        key.message = message;
        key.wParam = virtualKey;
        // lParam carries a repeat count of 1. For key-up it also sets bits 30 and 31, the
        // previous-state and transition flags that a real release carries.
        key.lParam = message == WM_KEYDOWN ? 1 : static_cast<LPARAM>(0xC0000001);
        key.time = GetTickCount();
        // IsDialogMessageW takes the dialog's own keys. Whatever it leaves is translated and
        // dispatched to the control, as a modal loop would do.
        if (IsDialogMessageW(dialog, &key)) continue;
        TranslateMessage(&key);
        DispatchMessageW(&key);
    }
}

void CloseBySystemMenu(HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

std::vector<std::wstring> Lines(HWND combo) {
    std::vector<std::wstring> lines;
    auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // One extra character leaves room for the terminator that CB_GETLBTEXT writes; a negative
        // length (CB_ERR) gives a one-character buffer.
        std::wstring line(static_cast<size_t>(length < 0 ? 0 : length) + 1, L'\0');
        auto copied = SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
        // Trimmed to the characters actually copied, so no terminator or failure leaves stray
        // nulls in the line.
        line.resize(copied < 0 ? 0 : static_cast<size_t>(copied));
        lines.push_back(line);
    }
    return lines;
}

int SelectedLine(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

void PickLine(HWND combo, int line) {
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(Shown(combo));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(line), 0);
    // CB_SETCURSEL raises no notification, so CBN_SELCHANGE is sent to the parent by hand, as a
    // user's pick would raise it.
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent) {
    std::vector<HTREEITEM> children;
    // With no parent the walk starts at the first root item, otherwise at the parent's first
    // child; TVGN_NEXT then follows siblings until it returns null.
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT,
                                                         reinterpret_cast<LPARAM>(parent)));
    for (; item != nullptr;
         item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
        children.push_back(item);
    return children;
}

std::wstring TreeText(HWND tree, HTREEITEM item) {
    // If the query fails, the text stays empty; a longer text is cut to fit the 1024-character
    // buffer.
    wchar_t text[1024] = L"";
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = 1024;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
    return text;
}

HTREEITEM SelectedTreeItem(HWND tree) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

bool TreeExpanded(HWND tree, HTREEITEM item) {
    auto state = SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED);
    return (state & TVIS_EXPANDED) != 0;
}

void SelectTreeItem(HWND tree, HTREEITEM item) {
    ASSERT_TRUE(Shown(tree));
    // TVM_SELECTITEM makes the tree send its selection-changing and selection-changed
    // notifications to the parent, as a click does.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

// ---- The open-file dialog ----

void TypeFileNameAndOpen(HWND fileDialog, const std::wstring& text) {
    HWND edit = nullptr;
    // If cmb13 exists but holds no edit, edit stays null and the assertion below fails.
    if (HWND field = Control(fileDialog, cmb13)) {  // Explorer's style: a combo box with an edit inside
        std::vector<HWND> edits = ControlsOfClass(field, L"Edit");
        if (!edits.empty()) edit = edits.front();
    } else {
        edit = Control(fileDialog, edt1);  // the old style's plain edit
    }
    ASSERT_NE(edit, nullptr) << "no file name field";
    SetEditText(edit, text);
    // The Open button goes through Click, so it must be shown and enabled.
    Click(GetDlgItem(fileDialog, IDOK));
}

// ---- OpenFileAnswer ----

namespace {

// What Windows' dialog refuses as a start name: characters no file name holds, and a colon
// anywhere but after a drive letter.
bool NamesNoFile(const std::wstring& name) {
    if (name.find_first_of(L"<>\"|?*") != std::wstring::npos) return true;
    size_t colon = name.find(L':');
    return colon != std::wstring::npos && colon != 1;
}

}  // namespace

// Both imports of the module stay patched for the object's lifetime, and the object becomes the
// thread's active answer until it is destroyed.
OpenFileAnswer::OpenFileAnswer(HMODULE module)
    : outer_(ActiveAnswer),
      patch_(module, "comdlg32.dll", "GetOpenFileNameW", reinterpret_cast<void*>(&Replacement)),
      errorPatch_(module, "comdlg32.dll", "CommDlgExtendedError", reinterpret_cast<void*>(&ErrorReplacement)) {
    ActiveAnswer = this;
}

OpenFileAnswer::~OpenFileAnswer() { ActiveAnswer = outer_; }

DWORD WINAPI OpenFileAnswer::ErrorReplacement() noexcept {
    // With no active answer, the patched CommDlgExtendedError reports no error.
    return ActiveAnswer != nullptr ? ActiveAnswer->error_ : 0;
}

BOOL WINAPI OpenFileAnswer::Replacement(OPENFILENAMEW* request) noexcept {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        OpenFileAnswer* answer = ActiveAnswer;
        // Fails as a cancel without recording anything and without touching error_.
        if (answer == nullptr || request == nullptr) return FALSE;
        Request seen;
        seen.owner = request->hwndOwner;
        seen.initialFolder = request->lpstrInitialDir != nullptr ? request->lpstrInitialDir : L"";
        seen.fileName = request->lpstrFile != nullptr ? request->lpstrFile : L"";
        seen.filter = JoinedFilter(request->lpstrFilter);
        seen.flags = request->Flags;
        answer->Requests.push_back(seen);
        // error_ is set on every recorded request, so a good request clears the code that an
        // earlier refused one left.
        answer->error_ = NamesNoFile(seen.fileName) ? FNERR_INVALIDFILENAME : 0;
        if (answer->error_ != 0) return FALSE;
        // An empty Answer cancels. An Answer that would not fit in nMaxFile with its terminator
        // also fails, with no error code: for nMaxFile 260, at most 259 characters fit.
        if (answer->Answer.empty() || answer->Answer.size() >= request->nMaxFile) return FALSE;
        std::copy(answer->Answer.begin(), answer->Answer.end(), request->lpstrFile);
        request->lpstrFile[answer->Answer.size()] = L'\0';
        return TRUE;
    });
}

}  // namespace qxtest

/*
 * Runs each dialog from an empty in-memory template through DialogBoxIndirectParamW, with one
 * static procedure that finds its TQxDialog through DWLP_USER. WM_INITDIALOG stores the pointer
 * and calls Initialize, which sets caption, font and size and then the subclass's CreateControls
 * and Shown; an exception there is kept in initError_ and rethrown by ShowModal once the loop
 * ends. Later messages go to HandleMessage, which looks up handlers in maps keyed by control id
 * and code and runs them under a guard that shows errors in a message box. A file-level stack
 * records the dialogs whose modal loop runs.
 */
#include "QxDialog.h"

#include "QxControls.h"

#include "QxError.h"
#include "QxErrorBox.h"
#include "QxGuarded.h"
#include "QxLibraryCall.h"
#include "QxScreen.h"
#include "QxText.h"
#include "QxVisualStyles.h"
#include "QxWindow.h"
#include "QxWindowText.h"

#include <cstring>
#include <exception>
#include <vector>

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// An empty dialog: no menu, the system's dialog class, no title, no controls. The caption,
// size and controls are set from code once the window exists.
std::vector<DWORD> EmptyTemplate() {
    // DLGTEMPLATE is 18 bytes, and three zero WORDs for menu, class and title make 24; (24 + 3) /
    // 4 + 1 gives 7 zeroed DWORDs, which also keeps the template DWORD-aligned.
    std::vector<DWORD> buffer((sizeof(DLGTEMPLATE) + 3 * sizeof(WORD) + 3) / sizeof(DWORD) + 1, 0);
    DLGTEMPLATE header{};
    // Item count, position and size stay zero; Initialize sets the size later.
    header.style = kDialogStyle;
    std::memcpy(buffer.data(), &header, sizeof header);
    return buffer;
}

HFONT MakeFont(int weight) {
    // A negative height asks for a character height of 12 pixels rather than a cell height.
    return CreateFontW(-QxDialogFontHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, QxDialogFontName);
}

void ShowHandlerError(HWND dialog, const char* message) {
    QxDialogMessage(dialog, QxMessageText(message), MB_OK | MB_ICONERROR);
}

}  // namespace

int QxDialogMessage(HWND dialog, const std::wstring& text, UINT style) {
    return MessageBoxW(dialog, text.c_str(), qx::Widen(QxDockletName).c_str(), style);
}

// The fonts exist before the window, so Font() is ready when Initialize and CreateControls run.
TQxDialog::TQxDialog(std::wstring caption, int clientWidth, int clientHeight)
    : caption_(std::move(caption)),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight),
      font_(MakeFont(FW_NORMAL)),
      boldFont_(MakeFont(FW_BOLD)) {}

TQxDialog::~TQxDialog() {
    // A dialog ends with its modal loop; one still there (an error while it was made) goes now.
    if (handle_ != nullptr && IsWindow(handle_)) {
        // Clearing the pointer first makes the messages sent during destruction find no dialog in
        // Procedure, so none of them reaches this object while it is being destroyed.
        SetWindowLongPtrW(handle_, DWLP_USER, 0);
        DestroyWindow(handle_);
    }
}

std::wstring TQxDialog::Caption() const { return qx::WindowText(handle_); }

void TQxDialog::SetCaption(const std::wstring& caption) { SetWindowTextW(handle_, caption.c_str()); }

SIZE TQxDialog::ClientSize() const {
    RECT client{};
    GetClientRect(handle_, &client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

void TQxDialog::SetClientSize(int width, int height) {
    RECT frame{0, 0, width, height};
    // The client size is grown by the caption and borders of the window's current styles; FALSE
    // means no menu.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(handle_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(handle_, GWL_EXSTYLE)));
    SetWindowPos(handle_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TQxDialog::SetClientHeight(int height) { SetClientSize(ClientSize().cx, height); }

void TQxDialog::CentreOnScreen() {
    RECT frame{};
    GetWindowRect(handle_, &frame);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    // E.g. a 1920-pixel-wide screen and a 400-pixel-wide window give x = 760.
    SetWindowPos(handle_, nullptr, (ScreenWidth() - width) / 2, (ScreenHeight() - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// EndDialog only marks the dialog; the loop ends after the current message returns.
void TQxDialog::Close(INT_PTR result) { EndDialog(handle_, result); }

// One handler per control and code: registering the same pair again replaces the earlier one.
void TQxDialog::OnCommand(int id, WORD code, THandler handler) { commands_[{id, code}] = std::move(handler); }

void TQxDialog::OnNotify(int id, UINT code, TNotifyHandler handler) {
    notifications_[{id, code}] = std::move(handler);
}

void TQxDialog::RunHandler(const THandler& body) noexcept {
    qx::GuardedCall(body, [this](const char* message) { ShowHandlerError(handle_, message); });
}

namespace {

// The dialogs whose modal loop runs, the innermost last.
std::vector<TQxDialog*>& RunningDialogs() {
    static std::vector<TQxDialog*> dialogs;
    return dialogs;
}

class TRunningScope {
public:
    explicit TRunningScope(TQxDialog* dialog) { RunningDialogs().push_back(dialog); }
    ~TRunningScope() { RunningDialogs().pop_back(); }
    TRunningScope(const TRunningScope&) = delete;
    TRunningScope& operator=(const TRunningScope&) = delete;
};

}  // namespace

HWND TQxDialog::Running() {
    // Innermost first; an entry whose window is not made yet is skipped for the one around it.
    for (auto dialog = RunningDialogs().rbegin(); dialog != RunningDialogs().rend(); ++dialog)
        if ((*dialog)->Handle()) return (*dialog)->Handle();
    return nullptr;
}

bool TQxDialog::BringRunningToFront() {
    if (RunningDialogs().empty()) return false;
    // GetLastActivePopup picks a message box the dialog is waiting on. The result is true even
    // when no running dialog has its window yet.
    if (HWND dialog = Running()) SetForegroundWindow(GetLastActivePopup(dialog));
    return true;
}

INT_PTR TQxDialog::ShowModal(HWND owner) {
    TQxVisualStyles styles;
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    std::vector<DWORD> dialogTemplate = EmptyTemplate();
    // Only a top-level window can own a dialog, so a child owner is replaced by its root.
    HWND topLevel = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
    initError_ = nullptr;
    // The scope pushes before the loop and pops on every way out, an exception included.
    TRunningScope running(this);
    INT_PTR result = DialogBoxIndirectParamW(QxModuleHandle(), reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()),
                                             topLevel, &TQxDialog::Procedure, reinterpret_cast<LPARAM>(this));
    // Read at once, before the following calls can overwrite the last error.
    DWORD error = GetLastError();
    // The window is gone once the loop returns, so the destructor and Running must not use it.
    handle_ = nullptr;
    QxUnregisterControlClasses();
    // An error from Initialize comes first, so the caller gets it rather than the -1 that
    // EndDialog(window, -1) produced.
    if (initError_) std::rethrow_exception(std::exchange(initError_, nullptr));
    if (result == -1) throw EQxError("Could not create window: " + QxWindowErrorText(error));
    return result;
}

HBRUSH TQxDialog::ControlColors(HWND, HDC) { return nullptr; }

INT_PTR CALLBACK TQxDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<TQxDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        // What goes wrong while the form is made ends the dialog; the error goes on to the
        // one who asked for it.
        try {
            dialog->Initialize(window);
        } catch (...) {
            dialog->initError_ = std::current_exception();
            EndDialog(window, -1);
        }
        // FALSE keeps the system from setting a default focus, so the focus stays where Shown left
        // it.
        return FALSE;
    }
    auto* dialog = reinterpret_cast<TQxDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no pointer and get the default handling.
    if (dialog == nullptr) return FALSE;
    TQxLibraryCall call;
    return qx::Guarded<INT_PTR>(
        FALSE, [&] { return dialog->HandleMessage(message, wParam, lParam); },
        [window](const char* text) { ShowHandlerError(window, text); });
}

void TQxDialog::Initialize(HWND window) {
    handle_ = window;
    SetCaption(caption_);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    SetClientSize(clientWidth_, clientHeight_);
    CreateControls();
    Shown();
}

INT_PTR TQxDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        WORD code = HIWORD(wParam);
        auto found = commands_.find({id, code});
        if (found != commands_.end()) {
            THandler handler = found->second;  // the handler may replace its own entry
            RunHandler(handler);
            return TRUE;
        }
        // The default button and Esc close the dialog alike, unless the key was pressed in a
        // field that has a use for it. A click moves the focus to the button it presses.
        if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) {
            HWND focused = GetFocus();
            // A focus other than the pressed button means Enter or Esc came from a field, e.g.
            // Enter in an edit gives IDOK while the edit keeps the focus.
            bool fromKey = focused != nullptr && focused != GetDlgItem(handle_, id) && IsChild(handle_, focused);
            if (fromKey && FieldKey(id == IDOK ? VK_RETURN : VK_ESCAPE)) return TRUE;
            if (QueryClose()) Close(id);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CLOSE:
        // The title bar's close is no key of the field that has the focus.
        if (QueryClose()) Close(IDCANCEL);
        return TRUE;
    case WM_QUERYENDSESSION:
        // Never in the way of a log off: what is unsaved is written when the session ends.
        SetWindowLongPtrW(handle_, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_ENDSESSION:
        // wParam is nonzero only when the session really ends, not when the ending was cancelled.
        if (wParam) SessionEnding();
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        auto found = notifications_.find({static_cast<int>(header->idFrom), header->code});
        if (found == notifications_.end()) return FALSE;
        // Copied, as for commands, so the handler may replace its own entry while it runs.
        TNotifyHandler handler = found->second;
        RunHandler([&] { handler(*header); });
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        // A null brush turns into FALSE, which leaves the label's colours to the dialog.
        return reinterpret_cast<INT_PTR>(ControlColors(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)));
    default:
        return FALSE;
    }
}

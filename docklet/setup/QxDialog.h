#pragma once
// The base of the docklet's dialogs: a native dialog run modally on the dock's thread, owned
// by the dock's window, its controls made from code in pixels. One dialog procedure serves
// every dialog; it hands command and notification messages to the handlers a dialog
// registered for a control and a notification code. A handler that fails shows its error's
// text in a message box over the dialog, which stays open.
#include "QxHandle.h"

#include <windows.h>
#include <commctrl.h>

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>

// The font of every dialog: "宋体", 12 pixels high.
inline constexpr const wchar_t* QxDialogFontName = L"\u5B8B\u4F53";
inline constexpr int QxDialogFontHeight = 12;

class TQxDialog {
public:
    using THandler = std::function<void()>;
    using TNotifyHandler = std::function<void(NMHDR&)>;

    virtual ~TQxDialog();
    TQxDialog(const TQxDialog&) = delete;
    TQxDialog& operator=(const TQxDialog&) = delete;

    HWND Handle() const { return handle_; }
    HFONT Font() const { return static_cast<HFONT>(font_.Get()); }
    HFONT BoldFont() const { return static_cast<HFONT>(boldFont_.Get()); }

    // The window's caption.
    std::wstring Caption() const;
    void SetCaption(const std::wstring& caption);
    SIZE ClientSize() const;
    void SetClientSize(int width, int height);
    void SetClientHeight(int height);
    // Centres the window on the primary screen.
    void CentreOnScreen();

    // Ends the modal loop once the current message has been handled.
    void Close(INT_PTR result = IDOK);

    // The handler of a control's command (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE...) or
    // notification (TVN_SELCHANGEDW...), wherever the control sits (panels pass theirs on).
    void OnCommand(int id, WORD code, THandler handler);
    void OnNotify(int id, UINT code, TNotifyHandler handler);

    // Runs a body as every handler runs: its error is shown over the dialog, and it returns.
    void RunHandler(const THandler& body) noexcept;

    // Brings the innermost of the docklet's running dialogs (a dialog opened from another is
    // inside it), or the box it waits on, to the front; false when none runs.
    static bool BringRunningToFront();

protected:
    TQxDialog(std::wstring caption, int clientWidth, int clientHeight);

    // Runs the dialog modally, owned by the top-level window of `owner` (none for no owner),
    // with the docklet's visual styles; returns the result it was closed with. Raises
    // "Could not create window: " and the system's text when the dialog cannot be made.
    INT_PTR ShowModal(HWND owner);

    // The form's own creation, when the window exists and before it shows: make the controls.
    virtual void CreateControls() = 0;
    // After the controls: fill them. Focus goes where this leaves it.
    virtual void Shown() {}
    // Colours of a static control (label); null for the dialog's usual ones.
    virtual HBRUSH ControlColors(HWND control, HDC dc);
    // Asked when the user closes the dialog (its default button, Esc, the system menu): false
    // keeps it open. The place to write what must not be lost, and to say why it could not be.
    virtual bool QueryClose() { return true; }
    // Enter (VK_RETURN) or Esc (VK_ESCAPE) pressed in the control that has the focus, before
    // the dialog takes it for its default button or its closing: true when the form used the
    // key for that control, and the dialog stays open.
    virtual bool FieldKey(UINT) { return false; }
    // Windows is ending the session (log off, shut down) with the dialog open: whatever is not
    // written yet must be written now, without asking anything.
    virtual void SessionEnding() {}

private:
    // The innermost running dialog's window; none while none runs or it is not made yet.
    static HWND Running();
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Initialize(HWND window);

    std::wstring caption_;
    int clientWidth_;
    int clientHeight_;
    HWND handle_ = nullptr;
    qx::TGdiObject font_;
    qx::TGdiObject boldFont_;
    std::map<std::pair<int, WORD>, THandler> commands_;
    std::map<std::pair<int, UINT>, TNotifyHandler> notifications_;
    std::exception_ptr initError_;
};

// A message box owned by a dialog, captioned with the docklet's name; the button pressed.
int QxDialogMessage(HWND dialog, const std::wstring& text, UINT style);

// Sets a flag for its lifetime and clears it again, also when the scope is left by an error.
class TQxUpdatingScope {
public:
    explicit TQxUpdatingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TQxUpdatingScope() { flag_ = false; }
    TQxUpdatingScope(const TQxUpdatingScope&) = delete;
    TQxUpdatingScope& operator=(const TQxUpdatingScope&) = delete;

private:
    bool& flag_;
};

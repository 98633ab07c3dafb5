#pragma once
// The standard controls of the docklet's dialogs, made from code at pixel positions in the
// dialog's font, each a thin view of its window (the dialog owns and destroys the windows).
// Texts pass as UTF-16 both ways. Containers (panels and the group box) hand the commands
// and notifications of their controls on to the dialog, so handlers do not care where a
// control sits.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

class TQxDialog;

class TQxControl {
public:
    TQxControl() = default;

    HWND Handle() const { return handle_; }
    int Id() const { return GetDlgCtrlID(handle_); }
    std::wstring Text() const;
    // Like a program setting it: an edit then tells its change (EN_CHANGE) as typing does.
    void SetText(const std::wstring& text);
    bool Visible() const { return IsWindowVisible(handle_) != FALSE; }
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void Focus();
    bool Focused() const;
    // Moves the control into another container (a panel or the group box) at that place.
    void SetParent(HWND parent, const RECT& bounds);
    void SetBounds(const RECT& bounds);
    RECT Bounds() const;

protected:
    // Raises "Could not create window: " and the system's text when the system refuses.
    void Create(HWND parent, int id, const wchar_t* className, const std::wstring& text, DWORD style, DWORD exStyle,
                const RECT& bounds, HFONT font);

    HWND handle_ = nullptr;
};

// Unregisters the window classes of the docklet's own controls once their windows are gone
// (a class still in use stays): a class must not outlive the library that holds its code.
void QxUnregisterControlClasses() noexcept;

// A rectangle from position and size.
inline RECT QxBounds(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

class TQxLabel : public TQxControl {
public:
    // `centred` for captions such as a caption bar's.
    void Create(HWND parent, int id, const std::wstring& text, const RECT& bounds, HFONT font, bool centred = false,
                DWORD extraStyle = 0);
    // The label of the field created next: the character after "&" is shown underlined, and
    // Alt with it takes the keyboard to that field.
    void CreateForField(HWND parent, int id, const std::wstring& text, const RECT& bounds, HFONT font);
};

class TQxEdit : public TQxControl {
public:
    void Create(HWND parent, int id, const RECT& bounds, HFONT font, bool readOnly = false);
    // The text can be read and selected but not changed.
    void SetReadOnly(bool readOnly);
};

class TQxButton : public TQxControl {
public:
    // `isDefault`: the button Enter presses.
    void Create(HWND parent, int id, const std::wstring& text, const RECT& bounds, HFONT font, bool isDefault = false);
};

// A drop-down list: the user picks one of its lines, and cannot type.
class TQxComboBox : public TQxControl {
public:
    // `bounds` holds the closed box; the list opens below it `dropHeight` pixels high.
    void Create(HWND parent, int id, const RECT& bounds, HFONT font, int dropHeight = 240);

    int Count() const;
    std::wstring Line(int index) const;
    void Add(const std::wstring& line);
    void Delete(int index);
    void SetLine(int index, const std::wstring& line);
    // Exactly these lines: lines are added at the end or removed from the front until the
    // counts match, then every line gets its text. The selection is not kept.
    void MatchLines(const std::vector<std::wstring>& lines);
    // The selected line, -1 for none.
    int ItemIndex() const;
    // -1 (or any line that is not there) selects nothing. No change is told, as when a
    // program sets it.
    void SetItemIndex(int index);
};

// A container of controls of the docklet's own class: a plain area that passes on what its
// controls tell it.
class TQxPanel : public TQxControl {
public:
    void Create(HWND parent, int id, const RECT& bounds);
};

// A captioned frame around controls: a container whose frame is drawn behind them.
class TQxGroupBox : public TQxControl {
public:
    void Create(HWND parent, int id, const std::wstring& caption, const RECT& bounds, HFONT font);
    // The part of the box inside its frame, in the box's own pixels.
    RECT Inner() const;

private:
    HWND frame_ = nullptr;
};

class TQxTreeView : public TQxControl {
public:
    // The selection stays shown when the tree loses the focus.
    void Create(HWND parent, int id, const RECT& bounds, HFONT font);

    // A new last child of `parent` (TVI_ROOT for a top-level node).
    HTREEITEM Add(HTREEITEM parent, const std::wstring& text);
    void Delete(HTREEITEM item);
    std::wstring ItemText(HTREEITEM item) const;
    void SetItemText(HTREEITEM item, const std::wstring& text);
    // None for a top-level node.
    HTREEITEM Parent(HTREEITEM item) const;
    std::vector<HTREEITEM> Children(HTREEITEM parent) const;
    // The node's place among its parent's children.
    int IndexOf(HTREEITEM item) const;
    HTREEITEM Selected() const;
    // Tells the selection change (TVN_SELCHANGED) as a user's choice does.
    void Select(HTREEITEM item);
    void Expand(HTREEITEM item);
};

/*
 * Builds the docklet's controls as child windows made from code, each object holding only its
 * window handle and sending the standard control messages to it. Panels and group boxes are
 * windows of one private class whose procedure passes commands, notifications and colour requests
 * on to its parent, so they reach the dialog however deeply a control is nested. A group box is
 * such a panel with a button-class frame as its child, recorded in a window property so that
 * creating or moving a child into the box pushes the frame back to the bottom. The class is
 * registered when the first container is made and unregistered by QxUnregisterControlClasses.
 */
#include "QxControls.h"

#include "QxError.h"
#include "QxGuarded.h"
#include "QxWindow.h"
#include "QxWindowText.h"

#include <algorithm>

namespace {

// One name serves registration, creation, the info lookup and unregistering, so all of them must
// keep using this constant.
const wchar_t* const kPanelClassName = L"QxDialogPanel";
// On a group box: its frame, the child that must stay below every other.
const wchar_t* const kFrameProperty = L"QxGroupBoxFrame";

// A new child lies below its older siblings, so one added to a group box would lie below
// the frame, which paints over it.
void KeepFrameBelowItsSiblings(HWND box) noexcept {
    // Only TQxGroupBox::Create sets the property, so for a plain panel or any other parent
    // GetPropW gives null and nothing moves; the flags leave place, size and activation alone and
    // change only the z-order.
    if (auto frame = static_cast<HWND>(GetPropW(box, kFrameProperty)))
        SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// What a panel's controls tell it goes to the panel's parent, up to the dialog.
LRESULT CALLBACK PanelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
    // The box also receives this while its own frame is being created, but the property is not set
    // yet then, so the call does nothing.
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_CREATE) KeepFrameBelowItsSiblings(window);
        return 0;
    // The property must be removed before the window is gone; the frame itself is destroyed with
    // the box as its child.
    case WM_DESTROY:
        RemovePropW(window, kFrameProperty);
        return 0;
    // The colour messages are passed on too, so the dialog's WM_CTLCOLORSTATIC handling colours
    // labels inside panels as well, and the brush it returns comes back through here.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        return SendMessageW(GetParent(window), message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterPanelClass() {
    WNDCLASSW windowClass{};
    // Once the class exists GetClassInfoW succeeds, so every container after the first skips
    // registration.
    if (GetClassInfoW(QxModuleHandle(), kPanelClassName, &windowClass)) return;
    windowClass.lpfnWndProc = PanelProcedure;
    windowClass.hInstance = QxModuleHandle();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one stands for that colour's brush, so panels are erased in the
    // dialog's face colour.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kPanelClassName;
    if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw EQxError("Could not register window class: " + QxWindowErrorText(GetLastError()));
}

}  // namespace

// UnregisterClassW fails while any window of the class still exists; that result is ignored.
void QxUnregisterControlClasses() noexcept { UnregisterClassW(kPanelClassName, QxModuleHandle()); }

// ---- TQxControl ----

void TQxControl::Create(HWND parent, int id, const wchar_t* className, const std::wstring& text, DWORD style,
                        DWORD exStyle, const RECT& bounds, HFONT font) {
    // The caller's style always gets child, visible and clip-siblings added; bounds become
    // position and size, e.g. {10, 20, 110, 45} gives a 100 by 25 window at (10, 20). The id goes
    // in the menu slot, which for a child window is its control ID, read back by Id().
    handle_ = CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                              bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), QxModuleHandle(), nullptr);
    if (handle_ == nullptr) throw EQxError("Could not create window: " + QxWindowErrorText(GetLastError()));
    // A null font leaves the control with the system's default font; FALSE skips a redraw of a
    // window that has just been made.
    if (font != nullptr) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

std::wstring TQxControl::Text() const { return qx::WindowText(handle_); }

void TQxControl::SetText(const std::wstring& text) { SetWindowTextW(handle_, text.c_str()); }

void TQxControl::SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE); }

void TQxControl::SetEnabled(bool enabled) { EnableWindow(handle_, enabled ? TRUE : FALSE); }

void TQxControl::Focus() { SetFocus(handle_); }

void TQxEdit::SetReadOnly(bool readOnly) { SendMessageW(handle_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }

bool TQxControl::Focused() const { return GetFocus() == handle_; }

void TQxControl::SetParent(HWND parent, const RECT& bounds) {
    ::SetParent(handle_, parent);
    // A control moved into a box is no newly created child, so no WM_PARENTNOTIFY arrives there
    // and the frame is pushed down here instead.
    KeepFrameBelowItsSiblings(parent);
    SetBounds(bounds);
}

void TQxControl::SetBounds(const RECT& bounds) {
    // SWP_NOZORDER keeps a move from lifting the control above or below the group box frame.
    SetWindowPos(handle_, nullptr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT TQxControl::Bounds() const {
    RECT bounds{};
    // GetWindowRect gives screen coordinates; mapping both corners into the parent's client area
    // yields the same space SetBounds takes, so Bounds and SetBounds round-trip.
    GetWindowRect(handle_, &bounds);
    MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// ---- The controls ----

void TQxLabel::Create(HWND parent, int id, const std::wstring& text, const RECT& bounds, HFONT font, bool centred,
                      DWORD extraStyle) {
    // SS_NOPREFIX shows "&" as written; CreateForField leaves it out so the "&" marks a mnemonic.
    // Centred uses SS_CENTER across and SS_CENTERIMAGE down.
    DWORD style = SS_NOPREFIX | extraStyle | (centred ? SS_CENTER | SS_CENTERIMAGE : SS_LEFT);
    TQxControl::Create(parent, id, WC_STATICW, text, style, 0, bounds, font);
}

void TQxLabel::CreateForField(HWND parent, int id, const std::wstring& text, const RECT& bounds, HFONT font) {
    TQxControl::Create(parent, id, WC_STATICW, text, SS_LEFT, 0, bounds, font);
}

void TQxEdit::Create(HWND parent, int id, const RECT& bounds, HFONT font, bool readOnly) {
    // ES_AUTOHSCROLL lets text run past the box's width by scrolling.
    DWORD style = WS_TABSTOP | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0);
    TQxControl::Create(parent, id, WC_EDITW, L"", style, WS_EX_CLIENTEDGE, bounds, font);
}

void TQxButton::Create(HWND parent, int id, const std::wstring& text, const RECT& bounds, HFONT font, bool isDefault) {
    DWORD style = WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    TQxControl::Create(parent, id, WC_BUTTONW, text, style, 0, bounds, font);
}

void TQxComboBox::Create(HWND parent, int id, const RECT& bounds, HFONT font, int dropHeight) {
    RECT dropped = bounds;
    // A combo box's window height at creation is the closed box plus its opened list, e.g. top 40
    // and dropHeight 240 give a bottom of 280; the closed height follows from the font.
    dropped.bottom = bounds.top + dropHeight;
    TQxControl::Create(parent, id, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, dropped, font);
}

int TQxComboBox::Count() const { return static_cast<int>(SendMessageW(handle_, CB_GETCOUNT, 0, 0)); }

std::wstring TQxComboBox::Line(int index) const {
    // The length excludes the NUL, hence the extra character; a bad index gives CB_ERR and an
    // empty text.
    LRESULT length = SendMessageW(handle_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied = SendMessageW(handle_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    // Resizing to the copied count drops the slot that held the terminator.
    text.resize(copied == CB_ERR ? 0 : static_cast<size_t>(copied));
    return text;
}

void TQxComboBox::Add(const std::wstring& line) {
    SendMessageW(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void TQxComboBox::Delete(int index) { SendMessageW(handle_, CB_DELETESTRING, static_cast<WPARAM>(index), 0); }

void TQxComboBox::SetLine(int index, const std::wstring& line) {
    // An unchanged line returns early, so nothing is deleted and the selection stays.
    if (Line(index) == line) return;
    int selected = ItemIndex();
    Delete(index);
    SendMessageW(handle_, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line.c_str()));
    // Deleting the selected line clears the selection, so it is set again on the reinserted line.
    if (selected == index) SetItemIndex(index);
}

void TQxComboBox::MatchLines(const std::vector<std::wstring>& lines) {
    int wanted = static_cast<int>(lines.size());
    while (Count() < wanted) Add(L"");
    while (Count() > wanted) Delete(0);
    for (int i = 0; i < wanted; ++i) SetLine(i, lines[static_cast<size_t>(i)]);
}

int TQxComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(handle_, CB_GETCURSEL, 0, 0)); }

void TQxComboBox::SetItemIndex(int index) {
    // Any index outside 0 to Count()-1 becomes -1, which CB_SETCURSEL takes as clearing the
    // selection.
    SendMessageW(handle_, CB_SETCURSEL, static_cast<WPARAM>(index >= 0 && index < Count() ? index : -1), 0);
}

void TQxPanel::Create(HWND parent, int id, const RECT& bounds) {
    RegisterPanelClass();
    // WS_CLIPCHILDREN keeps the panel's background from painting over its controls;
    // WS_EX_CONTROLPARENT lets the dialog's Tab and mnemonic navigation reach into the panel.
    TQxControl::Create(parent, id, kPanelClassName, L"", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, bounds, nullptr);
}

void TQxGroupBox::Create(HWND parent, int id, const std::wstring& caption, const RECT& bounds, HFONT font) {
    RegisterPanelClass();
    TQxControl::Create(parent, id, kPanelClassName, L"", 0, WS_EX_CONTROLPARENT, bounds, nullptr);
    // The frame fills the whole box in the box's own coordinates, at (0, 0), and has no control
    // ID.
    frame_ = CreateWindowExW(0, WC_BUTTONW, caption.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, 0,
                             bounds.right - bounds.left, bounds.bottom - bounds.top, handle_, nullptr, QxModuleHandle(),
                             nullptr);
    if (frame_ == nullptr) throw EQxError("Could not create window: " + QxWindowErrorText(GetLastError()));
    SendMessageW(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Read by KeepFrameBelowItsSiblings and removed again when the box gets WM_DESTROY.
    SetPropW(handle_, kFrameProperty, frame_);
}

RECT TQxGroupBox::Inner() const {
    RECT client{};
    // E.g. a 200 by 100 client area gives {8, 20, 192, 92}.
    GetClientRect(handle_, &client);
    // Below the caption's line of text, inside the frame's edges.
    return RECT{client.left + 8, client.top + 20, client.right - 8, client.bottom - 8};
}

void TQxTreeView::Create(HWND parent, int id, const RECT& bounds, HFONT font) {
    // TVS_LINESATROOT draws lines and buttons for top-level nodes too.
    DWORD style = WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    TQxControl::Create(parent, id, WC_TREEVIEWW, L"", style, WS_EX_CLIENTEDGE, bounds, font);
}

HTREEITEM TQxTreeView::Add(HTREEITEM parent, const std::wstring& text) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(handle_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    // A null item from TVM_INSERTITEMW means the node was not added; the error carries the
    // docklet's message text.
    if (item == nullptr) throw EQxError(QxMessage(QX_TEXT_CANNOT_ADD_TREE_NODE));
    return item;
}

void TQxTreeView::Delete(HTREEITEM item) { SendMessageW(handle_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)); }

std::wstring TQxTreeView::ItemText(HTREEITEM item) const {
    // A node's text is held in full whatever its length; ask with ever larger buffers.
    for (size_t size = 256;; size *= 4) {
        std::wstring text(size, L'\0');
        TVITEMW query{};
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = text.data();
        query.cchTextMax = static_cast<int>(size);
        // A failed query, e.g. for a node that is gone, gives an empty text.
        if (!SendMessageW(handle_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query))) return {};
        size_t length = std::char_traits<wchar_t>::length(text.c_str());
        if (length + 1 < size || size >= 65536) return text.substr(0, length);
    }
}

void TQxTreeView::SetItemText(HTREEITEM item, const std::wstring& text) {
    // An equal text sends nothing to the tree.
    if (ItemText(item) == text) return;
    TVITEMW change{};
    change.mask = TVIF_TEXT;
    change.hItem = item;
    change.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(handle_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

HTREEITEM TQxTreeView::Parent(HTREEITEM item) const {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(handle_, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
}

std::vector<HTREEITEM> TQxTreeView::Children(HTREEITEM parent) const {
    std::vector<HTREEITEM> children;
    bool top = parent == nullptr || parent == TVI_ROOT;
    // Both null and TVI_ROOT mean the top level, whose first node comes from TVGN_ROOT; after that
    // TVGN_NEXT walks the siblings in display order until null.
    auto child = reinterpret_cast<HTREEITEM>(SendMessageW(handle_, TVM_GETNEXTITEM, top ? TVGN_ROOT : TVGN_CHILD,
                                                          top ? 0 : reinterpret_cast<LPARAM>(parent)));
    while (child != nullptr) {
        children.push_back(child);
        child = reinterpret_cast<HTREEITEM>(
            SendMessageW(handle_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)));
    }
    return children;
}

int TQxTreeView::IndexOf(HTREEITEM item) const {
    HTREEITEM parent = Parent(item);
    // A top-level node has a null parent, so its siblings are the top-level nodes; an item not
    // among them gives -1.
    std::vector<HTREEITEM> siblings = Children(parent != nullptr ? parent : TVI_ROOT);
    auto found = std::find(siblings.begin(), siblings.end(), item);
    return found == siblings.end() ? -1 : static_cast<int>(found - siblings.begin());
}

HTREEITEM TQxTreeView::Selected() const {
    // TVGN_CARET is the selected node; null when none is selected.
    return reinterpret_cast<HTREEITEM>(SendMessageW(handle_, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

void TQxTreeView::Select(HTREEITEM item) {
    SendMessageW(handle_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

void TQxTreeView::Expand(HTREEITEM item) {
    SendMessageW(handle_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

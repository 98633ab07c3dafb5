/*
 * Builds and drives the dock's windows: one topmost popup bar and a child window per icon, each
 * child carrying its TDockIcon pointer in GWLP_USERDATA. Both window procedures fetch
 * TDock::Current() on every message and hand paints, clicks, closing and script steps to it. Each
 * procedure runs inside Guarded, so an exception is logged and Windows gets 0. CreateBarWindow
 * registers the two classes on first use, and the bar stays hidden until PlaceBar sizes, centres
 * and shows it.
 */
#include "QxDockBar.h"

#include <string>

#include "QxDock.h"
#include "QxDockLog.h"
#include "QxDockScript.h"

namespace qxdock {

namespace {

constexpr wchar_t BarClass[] = L"QxDockBar";
constexpr wchar_t IconClass[] = L"QxDockIcon";
constexpr COLORREF BarColour = RGB(34, 38, 46);
constexpr COLORREF BarEdge = RGB(96, 108, 128);
constexpr wchar_t EmptyBarText[] = L"Right-click here to add a docklet";
// 3 * 112 = 336 pixels: wide enough for the empty-bar hint when there are no icons.
constexpr int EmptyBarWidth = 3 * CellWidth;
// TrackPopupMenu returns 0 when the menu is dismissed, so 0 matches neither Exit nor any add
// command; docklet i gets command 100 + i.
constexpr UINT_PTR ExitCommand = 1;
constexpr UINT_PTR FirstAddCommand = 100;

void PaintBar(HWND bar) {
    qx::TPaintDc paint(bar);
    RECT client{};
    GetClientRect(bar, &client);
    qx::TGdiObject fill(CreateSolidBrush(BarColour));
    FillRect(paint.Get(), &client, static_cast<HBRUSH>(fill.Get()));
    qx::TGdiObject edge(CreateSolidBrush(BarEdge));
    RECT top{client.left, client.top, client.right, client.top + 1};
    FillRect(paint.Get(), &top, static_cast<HBRUSH>(edge.Get()));
    // The hint shows only while the dock has no icons; PlaceBar invalidates the whole bar, so it
    // appears or goes after each layout.
    if (TDock::Current() != nullptr && TDock::Current()->IconCount() == 0) {
        SetBkMode(paint.Get(), TRANSPARENT);
        SetTextColor(paint.Get(), RGB(200, 206, 216));
        DrawTextW(paint.Get(), EmptyBarText, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// The bar's own menu: add an icon for any docklet below the root folder, or quit.
void ShowBarMenu(HWND bar, TDock& dock) {
    // The list is read once, so a chosen command id maps back to the same vector it was built
    // from.
    std::vector<std::wstring> docklets = dock.AvailableDocklets();
    qx::TMenuHandle menu(CreatePopupMenu());
    for (size_t i = 0; i < docklets.size(); ++i)
        AppendMenuW(menu.Get(), MF_STRING, FirstAddCommand + i, (L"Add " + docklets[i] + L" icon").c_str());
    if (docklets.empty()) AppendMenuW(menu.Get(), MF_STRING | MF_GRAYED, 0, L"No docklets in Docklets\\");
    AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.Get(), MF_STRING, ExitCommand, L"Exit");
    POINT cursor{};
    GetCursorPos(&cursor);
    // The bar must be in the foreground, or the popup menu does not close when the user clicks
    // elsewhere.
    SetForegroundWindow(bar);
    UINT_PTR chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_BOTTOMALIGN, cursor.x, cursor.y, 0, bar, nullptr);
    // The bounds check keeps stray ids out: with two docklets only 100 and 101 add an icon.
    if (chosen == ExitCommand)
        dock.Quit();
    else if (chosen >= FirstAddCommand && chosen - FirstAddCommand < docklets.size())
        dock.Add(docklets[chosen - FirstAddCommand]);
}

LRESULT BarMessage(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    TDock* dock = TDock::Current();
    switch (message) {
    case WM_PAINT:
        PaintBar(bar);
        return 0;
    case WM_RBUTTONUP:
        if (dock) ShowBarMenu(bar, *dock);
        return 0;
    case WM_CLOSE:
        if (dock) dock->Quit();
        return 0;
    case WM_DESTROY:
        // Ends the message loop with the dock's exit code once Quit has destroyed the bar.
        PostQuitMessage(dock ? dock->ExitCode() : 0);
        return 0;
    case WM_DOCK_SCRIPT_STEP:
        if (dock && dock->Script()) dock->Script()->Step();
        return 0;
    case WM_TIMER:
        // Only the script's one-shot timer is handled here: it is killed before the step so the
        // wait fires once; other timers go to DefWindowProcW.
        if (wParam == ScriptTimer) {
            KillTimer(bar, ScriptTimer);
            if (dock && dock->Script()) dock->Script()->Step();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(bar, message, wParam, lParam);
}

TDockIcon* IconOfWindow(HWND window) {
    // Zero until CreateIconWindow stores the pointer, so messages that arrive during creation see
    // null, and the handlers below check for it.
    return reinterpret_cast<TDockIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

POINT CursorOnPicture(LPARAM lParam) {
    // The SHORT casts keep negative client coordinates. With PictureLeft = (112 - 64) / 2 = 24 and
    // PictureTop = 8, a click at (56, 40) becomes (32, 32), the picture's centre.
    return POINT{static_cast<SHORT>(LOWORD(lParam)) - PictureLeft, static_cast<SHORT>(HIWORD(lParam)) - PictureTop};
}

LRESULT IconMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TDock* dock = TDock::Current();
    TDockIcon* icon = IconOfWindow(window);
    switch (message) {
    case WM_ERASEBKGND:
        // No background erase: PaintIcon draws the icon window's whole client area itself.
        return 1;
    case WM_PAINT: {
        qx::TPaintDc paint(window);
        if (dock && icon) dock->PaintIcon(*icon, paint.Get());
        return 0;
    }
    case WM_LBUTTONUP:
        if (dock && icon) dock->LeftClick(window, CursorOnPicture(lParam));
        return 0;
    case WM_RBUTTONUP:
        if (dock && icon) dock->RightClick(window, CursorOnPicture(lParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Window procedures must not throw; Guarded logs any failure and returns 0.
LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return Guarded<LRESULT>(0, [&] { return BarMessage(bar, message, wParam, lParam); });
}

LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return Guarded<LRESULT>(0, [&] { return IconMessage(window, message, wParam, lParam); });
}

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, const wchar_t* cursor) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, cursor);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

void RegisterClasses() {
    // A process-wide flag, so the classes are registered once; the result of RegisterClassW is not
    // checked.
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterWindowClass(BarClass, BarProc, IDC_ARROW);
    RegisterWindowClass(IconClass, IconProc, IDC_HAND);
}

}  // namespace

HWND CreateBarWindow() {
    RegisterClasses();
    // Created without WS_VISIBLE and sized for an empty bar, 336 x (100 + 2 * 6) = 336 x 112;
    // WS_EX_TOOLWINDOW keeps it off the taskbar.
    return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, BarClass, L"Qx Dock", WS_POPUP, 0, 0, EmptyBarWidth,
                           CellHeight + 2 * BarPadding, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

HWND CreateIconWindow(HWND bar, TDockIcon* icon) {
    HWND window = CreateWindowExW(0, IconClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, CellWidth, CellHeight, bar, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // The icon pointer is stored only after the window exists, and only when creation succeeded.
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(icon));
    return window;
}

void PlaceBar(HWND bar, const std::vector<HWND>& icons) {
    // The empty width has no padding added. Three icons give 3 * 112 + 12 = 348 by 112 pixels,
    // centred horizontally with the bottom edge on the screen's bottom.
    int width = icons.empty() ? EmptyBarWidth : static_cast<int>(icons.size()) * CellWidth + 2 * BarPadding;
    int height = CellHeight + 2 * BarPadding;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(bar, HWND_TOPMOST, (screenWidth - width) / 2, screenHeight - height, width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Icon i goes to x = 6 + i * 112, y = 6 inside the bar, in vector order.
    for (size_t i = 0; i < icons.size(); ++i)
        SetWindowPos(icons[i], nullptr, BarPadding + static_cast<int>(i) * CellWidth, BarPadding, CellWidth,
                     CellHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(bar, nullptr, TRUE);
}

}  // namespace qxdock

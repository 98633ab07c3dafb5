#include "QxMenuWindow.h"

#include "QxAssert.h"
#include "QxFolderMenus.h"
#include "QxMenuDpi.h"
#include "QxMenuEngine.h"
#include "QxMenuPlacement.h"
#include "QxMenuRenderer.h"
#include "QxMenuRootWindow.h"
#include "QxMenus.h"

#include <string>
#include <utility>

namespace {

const UINT_PTR kTickTimer = 1;
// What one window asks of another once its own handler has returned: a child that closes
// (WPARAM: its window), and a wheel turn for the window under the pointer (as WM_MOUSEWHEEL).
const UINT kCloseChildRequest = WM_USER;
const UINT kWheelRequest = WM_USER + 1;
const UINT kTickMilliseconds = 10;
// Premultiplied and fully transparent: what Clear leaves.
const ARGB kTransparentWhite = 0x00FFFFFF;

int32_t PointX(LPARAM lParam) { return static_cast<int16_t>(LOWORD(lParam)); }
int32_t PointY(LPARAM lParam) { return static_cast<int16_t>(HIWORD(lParam)); }

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace

TQxMenuWindow::TQxMenuWindow(TQxMenuRootWindow& root, TQxMenuWindow* parent, TQxMenu& menu, int32_t x, int32_t y,
                             int backgroundIndex)
    : ParentWindow(parent), Menu(&menu), root_(root), showing_(menu) {
    // Made per-monitor aware whatever the dock is, so that the menu is drawn in the monitor's
    // own pixels rather than stretched by the system.
    TQxPerMonitorDpiScope aware;
    QX_ASSERT(!root_.Editing(), "a menu window opens while the menus are being edited");
    int32_t parentWidth = 0;
    if (ParentWindow) {
        parentWidth = ParentWindow->Width;
        Configuration().PlaySubmenuOpened();
    } else {
        Configuration().PlayMenuOpened();
    }
    BackgroundIndex = static_cast<uint8_t>(backgroundIndex);
    if (!ParentWindow) BackgroundIndex = static_cast<uint8_t>(QxChooseBackground(POINT{x, y}, QxMonitorRectAt(POINT{x, y})));

    LayOutAndPlace(x, y, parentWidth);
    Alpha = static_cast<uint8_t>(Engine().Transparency & 0xFF);
    SetUseAlpha(true);
    ColorKey = kTransparentWhite;
    SetUseColorKey(false);
    Repaint();
    ShowOnTop();
    accessibility_.Opened(ParentWindow == nullptr);
    Activate();
}

TQxMenuWindow::~TQxMenuWindow() {
    if (root_.MenuWindow.get() == this) root_.MenuWindow.release();
    // Icons nobody will see are not looked up; another window of the cascade may show the
    // same folder's menu, whose listing is then its own too.
    if (Menu->ShownBy() <= 1) root_.Folders().Icons().Cancel(*Menu);
    if (ticking_) KillTimer(Handle(), kTickTimer);
    // A window that closes with its parent gives the activation to no one: when the whole
    // cascade closes, the foreground stays with whatever the user went to.
    ChildWindow.reset();
    accessibility_.Closed(ParentWindow == nullptr);
    root_.KeptWindows().Keep(Keep());
}

TQxMenus& TQxMenuWindow::Configuration() const { return root_.Menus(); }

TQxMenuEngine& TQxMenuWindow::Engine() const { return root_.Menus().Engine(); }

// The menu is laid out (on a scratch graphics, which only measures) and checked before the
// native window is made, so a menu that cannot be shown never opens a window.
// A folder entry's folder is read while the hover delay passes, so its menu opens at once.
void TQxMenuWindow::Highlighted(int index) {
    accessibility_.Highlighted(index);
    root_.Folders().ReadAhead(index >= 0 && index < Menu->ItemCount() ? Menu->Items(index) : nullptr);
}

void TQxMenuWindow::ShowListingAgain() {
    CloseChild();
    Navigation = TQxMenuNavigation{};
    TickOnlyWhenNeeded();
    root_.Folders().List(*Menu);
    SetSize(View.Width, LayOut(anchor_.x, anchor_.y, parentWidth_));
    SetPosition(placement_.x, placement_.y);
    Repaint();
}

int32_t TQxMenuWindow::LayOut(int32_t x, int32_t y, int32_t parentWidth) {
    // As many rows as the monitor the menu opens on holds, so the window it is fitted to
    // never cuts off the scroll-down row; no wider than it, so a long name cannot push the
    // submenu arrows (and the submenus) off the screen.
    const RECT monitor = QxMonitorRectAt(POINT{x, y});
    const RECT workArea = QxWorkAreaAt(POINT{x, y});
    View = QxLayOutMenuFor(Engine(), BackgroundIndex, *Menu, monitor.bottom - monitor.top,
                           workArea.right - workArea.left, QxMenuDpiAt(POINT{x, y}));
    int32_t hotX = 0, hotY = 0;
    Engine().MenuHotSpot(BackgroundIndex, View, hotX, hotY);
    TQxMenuPlacementInput input;
    input.Point = POINT{x, y};
    input.HotSpot = POINT{hotX, hotY};
    input.Width = View.Width;
    input.Height = View.Height;
    input.ParentWidth = parentWidth;
    input.Monitor = monitor;
    TQxMenuPlacement placement = QxPlaceMenu(input);
    // The surface is the window: as wide as the menu and as high as the monitor lets it be.
    QxCheckMenuSize(View.Width, View.Height > 0 ? placement.WindowHeight : View.Height);
    anchor_ = POINT{x, y};
    parentWidth_ = parentWidth;
    placement_ = POINT{placement.Left, placement.Top};
    return placement.WindowHeight;
}

void TQxMenuWindow::LayOutAndPlace(int32_t x, int32_t y, int32_t parentWidth) {
    const int32_t height = LayOut(x, y, parentWidth);
    CreateOrReuseHandle(root_.KeptWindows().Take(View.Width, height));
    SetSize(View.Width, height);
    SetPosition(placement_.x, placement_.y);
}

// The window is shown once its first frame is pushed: a layered window mapped before it has
// content costs the system a second round to the screen.
TQxKeptLayeredWindow TQxMenuSurfaceWindow::Prepared(int32_t width, int32_t height) {
    // A window's DPI awareness is the thread's when it is made: the menu that takes it is
    // per-monitor aware.
    TQxPerMonitorDpiScope aware;
    TQxMenuSurfaceWindow window;
    window.CreateOrReuseHandle({});
    window.SetSize(width, height);
    return window.Keep();
}

void TQxMenuSurfaceWindow::FillCreateParams(TQxWindowParams& params) {
    TQxLayeredWindow::FillCreateParams(params);
    params.Style &= ~static_cast<DWORD>(WS_VISIBLE);
}

void TQxMenuSurfaceWindow::FillWindowClass(WNDCLASSW& windowClass) {
    TQxLayeredWindow::FillWindowClass(windowClass);
    windowClass.style |= CS_DBLCLKS;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_HAND);
}

void TQxMenuWindow::Repaint() {
    // The renderer clears to transparent, as Clear does with the transparent colour key.
    QxRenderMenu(SurfaceGraphics(), Engine(), BackgroundIndex, *Menu, View, Navigation.HighlightIndex);
    Update();
    // Rows the menu has scrolled to are the ones the user looks at: their icons come first.
    if (View.FirstVisible != iconsFrom_) {
        iconsFrom_ = View.FirstVisible;
        root_.Folders().Icons().LookUpFirst(*Menu, iconsFrom_);
    }
}

void TQxMenuWindow::RepaintRows(const std::vector<int>& entries) {
    if (QxRenderMenuRows(SurfaceGraphics(), Engine(), BackgroundIndex, *Menu, View, Navigation.HighlightIndex, entries))
        Update();
}

void TQxMenuWindow::Activate() {
    SetForegroundWindow(Handle());
    SetActiveWindow(Handle());
}

// The submenu had the activation; this menu stays, so it takes it back to hear the keys. It
// takes it before the submenu hides: a hidden active window hands the activation to whatever
// window lies below it, perhaps another program's, and the menus close when the dock loses it.
void TQxMenuWindow::CloseChild() {
    if (!ChildWindow) return;
    Activate();
    ChildWindow.reset();
}

void TQxMenuWindow::OpenHighlighted() {
    int index = Navigation.HighlightIndex;
    if (index < 0 || index >= Menu->ItemCount()) {
        CloseChild();
        return;
    }
    const TQxMenuItem& entry = *Menu->Items(index);
    TQxMenu* target = nullptr;
    if (entry.Kind == KindSubmenu) {
        target = entry.Submenu;
    } else if (entry.Kind == KindFolder) {
        target = Configuration().FolderMenuFor(entry);
    } else {
        CloseChild();
        return;
    }
    if (!target) return;
    if (ChildWindow && ChildWindow->Menu == target) {
        ChildWindow->Activate();
        return;
    }
    // The open submenu goes first: below it a window may show the target's folder, whose
    // closing would stop the lookups of the new listing.
    CloseChild();
    // Listed once, now: what the submenu will show is also what tells whether it shows anything.
    root_.Folders().ListIfFolder(*target);
    if (!HasArea(*target)) return;
    POINT anchor = Engine().SubmenuAnchor(View, index);
    ClientToScreen(Handle(), &anchor);
    // Kept only once it stands: a child that fails to open leaves no reference behind.
    ChildWindow = std::make_unique<TQxMenuWindow>(root_, this, *target, anchor.x, anchor.y, QxBackgroundNormal);
    Navigation.OpenedIndex = index;
}

// An empty submenu that the skin gives no margins has no pixels to show: it opens no window,
// and is nothing to report. Any other menu is laid out again when its window is made.
bool TQxMenuWindow::HasArea(const TQxMenu& menu) const {
    if (menu.ItemCount() > 0) return true;
    const TQxMenuView view = QxLayOutMenu(Engine(), QxBackgroundNormal, menu);
    return view.Width > 0 && view.Height > 0;
}

void TQxMenuWindow::ExecuteEntry(int index, bool doubleClick, bool closeAfterwards) {
    if (index < 0 || index >= Menu->ItemCount()) return;
    const TQxMenuItem& entry = *Menu->Items(index);
    switch (entry.Kind) {
    case KindShortcut:
        Launch(TQxLaunch{entry.Target, entry.Parameters, entry.WorkingDirectory, L"", QxShowCommand(entry.ShowMode)},
               closeAfterwards);
        break;
    case KindSubmenu:
        OpenHighlighted();
        break;
    case KindFolder:
        if (!doubleClick) {
            OpenHighlighted();
            break;
        }
        // The folder as the folder menu lists it: relative folders start at the docklet folder.
        Launch(TQxLaunch{Configuration().ResolvePath(entry.FolderPath), L"", L"", L"open", SW_SHOWNORMAL},
               closeAfterwards);
        break;
    default:
        break;
    }
}

void TQxMenuWindow::Launch(TQxLaunch launch, bool closeAfterwards) {
    launch.CloseAfterwards = closeAfterwards;
    launch.Cascade = root_.Cascade();
    root_.RequestLaunch(std::move(launch));
}

TQxMenuWindow& TQxMenuWindow::Deepest() {
    TQxMenuWindow* window = this;
    while (window->ChildWindow) window = window->ChildWindow.get();
    return *window;
}

// An idle menu costs nothing: the timer runs only while a submenu is due or a scroll row is
// held.
void TQxMenuWindow::TickOnlyWhenNeeded() {
    const bool needed = Navigation.NeedsTicks();
    if (needed == ticking_) return;
    ticking_ = needed;
    if (needed)
        SetTimer(Handle(), kTickTimer, kTickMilliseconds, nullptr);
    else
        KillTimer(Handle(), kTickTimer);
}

void TQxMenuWindow::PointerMoved(int32_t x, int32_t y) {
    for (TQxMenuWindow* above = ParentWindow; above; above = above->ParentWindow) {
        if (above->Navigation.ReturnToOpened()) above->Repaint();
        above->TickOnlyWhenNeeded();
    }
    int hit = Engine().HitTest(x, y, *Menu, View);
    if (Navigation.PointAt(hit, *Menu, View, Configuration().AutoOpenDelay, QxMenuClockNow())) {
        Configuration().PlayItemSelected();
        Repaint();
        Highlighted(hit);
    }
    TickOnlyWhenNeeded();
}

void TQxMenuWindow::Click(int32_t x, int32_t y, WPARAM keys, bool doubleClick) {
    int hit = Engine().HitTest(x, y, *Menu, View);
    bool closeAfterwards = (keys & MK_SHIFT) == 0;
    if (Navigation.ClickOn(hit)) {
        Repaint();
        Highlighted(hit);
    }
    if (hit >= 0) ExecuteEntry(hit, doubleClick, closeAfterwards);
    if (doubleClick) return;
    if (Navigation.Press(hit, *Menu, View)) {
        CloseChild();
        // Held on a scroll row: the release ends the scrolling wherever it happens.
        SetCapture(Handle());
    }
    Repaint();
    TickOnlyWhenNeeded();
}

void TQxMenuWindow::Released() {
    Navigation.Release();
    if (GetCapture() == Handle()) ReleaseCapture();
    TickOnlyWhenNeeded();
}

void TQxMenuWindow::Tick() {
    if (Navigation.CountDown(QxMenuClockNow())) OpenHighlighted();
    if (Navigation.AutoScrollStep(*Menu, View)) {
        CloseChild();
        Repaint();
    }
    TickOnlyWhenNeeded();
}

// A submenu stays beside the row it opened from: once the rows move, another entry shows
// there, so the submenu goes, as it does when the keys leave its entry. The highlight follows
// the pointer onto the entry that moved under it.
void TQxMenuWindow::Wheel(int delta, POINT pointer) {
    if (Navigation.Wheel(delta, *Menu, View)) {
        CloseChild();
        ScreenToClient(Handle(), &pointer);
        const int hit = Engine().HitTest(pointer.x, pointer.y, *Menu, View);
        if (Navigation.RowsMovedUnder(hit, *Menu, View, Configuration().AutoOpenDelay, QxMenuClockNow()))
            accessibility_.Highlighted(Navigation.HighlightIndex);
    }
    Repaint();
    TickOnlyWhenNeeded();
}

void TQxMenuWindow::KeyPressed(UINT virtualKey) {
    int before = Navigation.HighlightIndex;
    Act(Navigation.Key(virtualKey, ShiftDown(), ParentWindow != nullptr, *Menu, View), before);
}

void TQxMenuWindow::CharTyped(wchar_t character) {
    int before = Navigation.HighlightIndex;
    Act(Navigation.Char(character, ShiftDown(), *Menu, View, QxMenuClockNow()), before);
}

void TQxMenuWindow::Act(TQxKeyResult result, int highlightBefore) {
    if (Navigation.HighlightIndex != highlightBefore) {
        // As in the system's menus, the submenu of the entry the keys left goes.
        if (ChildWindow && Navigation.OpenedIndex != Navigation.HighlightIndex) CloseChild();
        Configuration().PlayItemSelected();
        Repaint();
        Highlighted(Navigation.HighlightIndex);
    }
    TickOnlyWhenNeeded();
    switch (result.Action) {
    case TQxKeyAction::OpenChild:
        OpenHighlighted();
        if (ChildWindow && ChildWindow->Navigation.HighlightFirst(*ChildWindow->Menu, ChildWindow->View)) {
            ChildWindow->Repaint();
            ChildWindow->Highlighted(ChildWindow->HighlightIndex());
        }
        break;
    case TQxKeyAction::Execute:
        ExecuteEntry(Navigation.HighlightIndex, false, result.CloseAfterwards);
        break;
    case TQxKeyAction::CloseSelf:
        // The parent closes this window once this handler has returned.
        if (ParentWindow)
            PostMessageW(ParentWindow->Handle(), kCloseChildRequest, reinterpret_cast<WPARAM>(Handle()), 0);
        break;
    case TQxKeyAction::CloseCascade:
        root_.RequestClose();
        break;
    default:
        break;
    }
}

bool TQxMenuWindow::HandleMessage(TQxMessage& m) {
    // Windows switches to the window's own context for its messages; the scope keeps every
    // system that does not (and the submenus a message opens) in it too.
    TQxPerMonitorDpiScope aware;
    switch (LOWORD(m.Msg)) {
    case WM_NCHITTEST:
        m.Result = HTCLIENT;
        return true;
    case WM_MOUSEMOVE:
        PointerMoved(PointX(m.LParam), PointY(m.LParam));
        return true;
    case WM_LBUTTONDOWN:
        Click(PointX(m.LParam), PointY(m.LParam), m.WParam, false);
        return true;
    case WM_LBUTTONUP:
        Released();
        return true;
    case WM_CAPTURECHANGED:
        Navigation.Release();
        TickOnlyWhenNeeded();
        return true;
    case WM_LBUTTONDBLCLK:
        Click(PointX(m.LParam), PointY(m.LParam), m.WParam, true);
        return true;
    case WM_RBUTTONUP:
        return true;
    case WM_MOUSEWHEEL: {
        // The wheel reaches the active menu; it scrolls the one under the pointer. Scrolling
        // closes the submenus below that one, perhaps this one: that window scrolls once this
        // handler has returned.
        TQxMenuWindow* under = root_.CascadeWindowAt(POINT{PointX(m.LParam), PointY(m.LParam)});
        if (under && under != this)
            PostMessageW(under->Handle(), kWheelRequest, m.WParam, m.LParam);
        else
            Wheel(static_cast<int16_t>(HIWORD(m.WParam)), POINT{PointX(m.LParam), PointY(m.LParam)});
        return true;
    }
    case kWheelRequest:
        Wheel(static_cast<int16_t>(HIWORD(m.WParam)), POINT{PointX(m.LParam), PointY(m.LParam)});
        return true;
    case kCloseChildRequest:
        // A child that went meanwhile, or a window that shows another child now, is left alone.
        if (ChildWindow && reinterpret_cast<WPARAM>(ChildWindow->Handle()) == m.WParam) CloseChild();
        return true;
    case WM_TIMER:
        Tick();
        return true;
    case WM_ACTIVATEAPP:
        if (m.WParam == 0) root_.RequestClose();
        return true;
    case WM_CLOSE:
        // The system's close (Alt+F4 on the active menu) closes the menus, not the dock.
        m.Result = 0;
        root_.RequestClose();
        return true;
    case WM_KEYDOWN:
        m.Result = 0;
        KeyPressed(static_cast<UINT>(m.WParam));
        return true;
    case WM_CHAR:
        m.Result = 0;
        CharTyped(static_cast<wchar_t>(m.WParam));
        return true;
    case WM_GETOBJECT:
        return accessibility_.Answer(m) || TQxLayeredWindow::HandleMessage(m);
    default:
        return TQxLayeredWindow::HandleMessage(m);
    }
}

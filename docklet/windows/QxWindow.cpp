/*
 * Wraps Win32 windows as objects. TQxWindow registers a class, creates the handle and stores its
 * own pointer in the window's user data, so the shared Procedure routes each message to
 * WindowProc: HandleMessage acts first and DefaultHandler takes the rest. TQxLayeredWindow adds a
 * GDI+ surface that subclasses paint into and that Update pushes to the screen through
 * UpdateLayeredWindow, looked up at run time. Keep hides a layered window and hands its handle and
 * surface to a TQxKeptLayeredWindow, which CreateOrReuseHandle later adopts instead of making a
 * new window. The user data is cleared before a handle is released or destroyed, so later messages
 * never reach an object that no longer holds it.
 */
#include "QxWindow.h"

#include "QxAssert.h"
#include "QxError.h"
#include "QxGdiScopes.h"
#include "QxGuarded.h"
#include "QxHandle.h"
#include "QxLibraryCall.h"
#include "QxText.h"
#include "QxWin32.h"

#include <climits>
#include <cstdint>
#include <string>
#include <utility>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

const wchar_t* const kLayeredClassName = L"QX LAYERED WINDOW";
const char* const kNoLayeredWindows =
    "No layered windows support detected. This program is running only on W2k or later.";

// Joins the prefix and the system's text for the code into one EQxError.
[[noreturn]] void RaiseWindowError(const char* prefix, DWORD code) {
    throw EQxError(std::string(prefix) + QxWindowErrorText(code));
}

// MB_SYSTEMMODAL gives the box the topmost style, so it is not hidden behind the topmost layered
// windows.
void ShowUncaught(HWND window, const char* message) {
    MessageBoxW(window, QxMessageText(message).c_str(), L"Uncaught exception", MB_ICONERROR | MB_SYSTEMMODAL);
}

// Looked up by name in the loaded User32; a system without the function makes every layered
// window's constructor raise kNoLayeredWindows.
TQxLayeredWindow::TUpdateLayeredWindow FindUpdateLayeredWindow() {
    HMODULE user32 = GetModuleHandleW(L"User32.dll");
    FARPROC proc = user32 ? GetProcAddress(user32, "UpdateLayeredWindow") : nullptr;
    if (!proc) throw EQxError(kNoLayeredWindows);
    return reinterpret_cast<TQxLayeredWindow::TUpdateLayeredWindow>(reinterpret_cast<void*>(proc));
}

// A surface and its graphics, or an error naming the size. GDI+ addresses rows with 32-bit
// strides: a surface of more bytes than they reach is refused here, not left to overflow.
std::pair<TQxGpBitmap, TQxGpGraphics> MakeSurface(int32_t width, int32_t height) {
    // The product is taken in 64 bits so it cannot overflow itself: 16384 x 16384 x 4 = 2^30
    // passes, 32768 x 16384 x 4 = 2^31 is refused, and a zero or negative side is refused too.
    bool addressable = width > 0 && height > 0 && static_cast<int64_t>(width) * height * 4 <= INT32_MAX;
    TQxGpBitmap surface = addressable ? QxCreateSurfaceBitmap(width, height) : TQxGpBitmap();
    TQxGpGraphics graphics = surface ? QxGraphicsOf(surface.Get()) : TQxGpGraphics();
    // A refused size, a failed bitmap and failed graphics all end in the same error naming the
    // requested width and height.
    if (!graphics)
        throw EQxError(QxMessage(QX_TEXT_NO_WINDOW_SURFACE, {std::to_wstring(width), std::to_wstring(height)}));
    return {std::move(surface), std::move(graphics)};
}

}  // namespace

// The module holding this function, which may differ from the process's executable; the reference
// count is left unchanged, so nothing has to be freed.
HINSTANCE QxModuleHandle() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&QxModuleHandle), &module);
    return module;
}

// Asked in UTF-16 and kept in UTF-8, as every message is: the system's words in any language
// reach the user whole.
std::string QxWindowErrorText(DWORD code) {
    // 257 characters leave room for the terminator after at most 256; FormatMessageW returns 0 on
    // failure, giving empty text.
    wchar_t buffer[257] = L"";
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                      FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                  nullptr, code, 0, buffer, 256, nullptr);
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.' || text.back() == L'\u3002')) text.pop_back();
    return QxMessageOf(text);
}

// ---- TQxWindow ----

TQxWindow::TQxWindow(std::wstring windowClassName, std::wstring windowName)
    : windowClassName_(std::move(windowClassName)), windowName_(std::move(windowName)) {}

// An object destroyed inside one of its own handlers would be returned into once it is gone:
// whatever would destroy it from there asks for it with a posted message instead.
TQxWindow::~TQxWindow() {
#ifndef NDEBUG
    QX_ASSERT(handling_ == 0, "a window is destroyed inside its own handler");
#endif
    // After a subclass destructor has destroyed the handle, this finds handle_ null and only
    // unregisters the class.
    DestroyHandleQuietly();
}

// The structure is reset first, so a subclass override that calls this starts from zeros with only
// the procedure, module and name set.
void TQxWindow::FillWindowClass(WNDCLASSW& windowClass) {
    windowClass = WNDCLASSW{};
    windowClass.lpfnWndProc = &TQxWindow::Procedure;
    windowClass.hInstance = QxModuleHandle();
    windowClass.lpszClassName = windowClassName_.c_str();
}

void TQxWindow::FillCreateParams(TQxWindowParams& params) {
    params = TQxWindowParams{};
    // The default is a message-only window: it is never shown and takes no input.
    params.Parent = HWND_MESSAGE;
}

// Called once the object is built far enough for its Fill overrides to apply, since virtual calls
// during a base constructor reach only that base's versions.
void TQxWindow::CreateHandle() {
    WNDCLASSW windowClass{};
    FillWindowClass(windowClass);
    TQxWindowParams params;
    FillCreateParams(params);
    // A class already registered under this name is reused as it stands; only other failures
    // raise.
    if (!RegisterClassW(&windowClass)) {
        DWORD error = GetLastError();
        if (error != ERROR_CLASS_ALREADY_EXISTS) RaiseWindowError("Could not register window class: ", error);
    }
    HWND window = CreateWindowExW(params.ExStyle, windowClassName_.c_str(), windowName_.c_str(), params.Style,
                                  params.X, params.Y, params.Width, params.Height, params.Parent, params.Menu,
                                  QxModuleHandle(), nullptr);
    if (!window) RaiseWindowError("Could not create window: ", GetLastError());
    handle_ = window;
    // Stored only after CreateWindowExW returns: messages sent during creation find no object and
    // get DefWindowProcW.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TQxWindow::AdoptHandle(qx::TWindowHandle window) {
    // The handle must not be linked to another object, as one detached by ReleaseHandle or Keep is
    // not.
    QX_ASSERT(GetWindowLongPtrW(window.Get(), GWLP_USERDATA) == 0, "a window is adopted while an object holds it");
    handle_ = window.Release();
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

qx::TWindowHandle TQxWindow::ReleaseHandle() noexcept {
    HWND window = std::exchange(handle_, nullptr);
    // Unlinking makes later messages to the window go to DefWindowProcW; with no handle an empty
    // owner is returned.
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return qx::TWindowHandle(window);
}

void TQxWindow::DestroyHandle() {
    bool refused = false;
    DWORD error = ERROR_SUCCESS;
    if (handle_) {
        // Cleared and unlinked before DestroyWindow, so the messages sent while the window is
        // destroyed do not reach this object.
        HWND window = std::exchange(handle_, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        refused = !DestroyWindow(window);
        if (refused) error = GetLastError();
    }
    // Unregistering is tried even when destruction was refused; the error is raised after it.
    UnregisterClassW(windowClassName_.c_str(), QxModuleHandle());
    if (refused) RaiseWindowError("Could not destroy window: ", error);
}

void TQxWindow::DestroyHandleQuietly() noexcept {
    try {
        DestroyHandle();
    } catch (...) {
        // A destructor cannot report: the system keeps a window it would not destroy.
    }
}

LRESULT TQxWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    TQxMessage m;
    m.Msg = message;
    m.WParam = wParam;
    m.LParam = lParam;
    // Stays 1 unless a handler sets it; the base DefaultHandler leaves it, and the layered one
    // replaces it with the system's result.
    m.Result = 1;
#ifndef NDEBUG
    // Counted only while the object lives: were it destroyed inside, its destructor has stopped
    // the process already.
    ++handling_;
    if (!HandleMessage(m)) DefaultHandler(m);
    --handling_;
#else
    if (!HandleMessage(m)) DefaultHandler(m);
#endif
    return m.Result;
}

bool TQxWindow::HandleMessage(TQxMessage& /*message*/) { return false; }

void TQxWindow::DefaultHandler(TQxMessage& /*message*/) {}

LRESULT CALLBACK TQxWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // The docklet's own errors and the runtime's alike are shown: an exception that reached
    // the system's frames would end the dock.
    TQxLibraryCall call;
    return qx::Guarded<LRESULT>(
        0,
        [&]() -> LRESULT {
            // No object is linked before CreateHandle stores the pointer or after it is cleared;
            // those messages get the system's default handling.
            auto* object = reinterpret_cast<TQxWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (!object) return DefWindowProcW(window, message, wParam, lParam);
            return object->WindowProc(message, wParam, lParam);
        },
        [window](const char* error) { ShowUncaught(window, error); });
}

// ---- TQxKeptLayeredWindow ----

TQxKeptLayeredWindow& TQxKeptLayeredWindow::operator=(TQxKeptLayeredWindow&& other) noexcept {
    // Without this, moving *this into old would also empty other before its members were taken.
    if (this == &other) return *this;
    // The previous contents go to a local destroyed at return, so the old window and class go only
    // after the new members are in place.
    TQxKeptLayeredWindow old(std::move(*this));
    Window = std::move(other.Window);
    Surface = std::move(other.Surface);
    SurfaceGraphics = std::move(other.SurfaceGraphics);
    // The source is left with no window and zero size, so its destructor does nothing.
    Width = std::exchange(other.Width, 0);
    Height = std::exchange(other.Height, 0);
    return *this;
}

// The class goes with its last window, as with DestroyHandle: the library may be unloaded next.
TQxKeptLayeredWindow::~TQxKeptLayeredWindow() {
    if (!Window) return;
    Window.Reset();
    // This fails while other windows of the class exist, and the class stays registered for them.
    UnregisterClassW(kLayeredClassName, QxModuleHandle());
}

// ---- TQxLayeredWindow ----

TQxLayeredWindow::TQxLayeredWindow(TDeferCreation) : TQxWindow(kLayeredClassName, L"") {
    // Done in every layered constructor, so a missing function raises before any handle exists.
    UpdateLayeredWindowProc = FindUpdateLayeredWindow();
}

TQxLayeredWindow::TQxLayeredWindow() : TQxLayeredWindow(TDeferCreation{}) {
    // The surface is made before the handle, and CreateHandle here uses this class's create
    // parameters.
    SetSize(10, 10);
    CreateHandle();
}

void TQxLayeredWindow::CreateOrReuseHandle(TQxKeptLayeredWindow kept) {
    // Without a kept window a new handle is made; otherwise its surface, size and handle are taken
    // over and the window stays hidden as it was.
    if (!kept) {
        CreateHandle();
        return;
    }
    surface_ = std::move(kept.Surface);
    surfaceGraphics_ = std::move(kept.SurfaceGraphics);
    // A kept window without a surface counts as zero sized, so the next SetSize of any positive
    // size makes a new surface.
    Width = surface_ ? kept.Width : 0;
    Height = surface_ ? kept.Height : 0;
    // The bounds use this object's Left and Top, not where the kept window last stood.
    UpdateBoundsRect();
    AdoptHandle(std::move(kept.Window));
}

TQxKeptLayeredWindow TQxLayeredWindow::Keep() noexcept {
    TQxKeptLayeredWindow kept;
    // Detached first: what hiding sends goes to the system's handler, not to this object.
    kept.Window = ReleaseHandle();
    if (!kept.Window) return kept;
    // A hidden window would otherwise keep taking the mouse input.
    if (GetCapture() == kept.Window.Get()) ReleaseCapture();
    SetWindowPos(kept.Window.Get(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    kept.Surface = std::move(surface_);
    kept.SurfaceGraphics = std::move(surfaceGraphics_);
    // This object is left without surface and with zero size.
    kept.Width = std::exchange(Width, 0);
    kept.Height = std::exchange(Height, 0);
    return kept;
}

// A window shown again keeps its place in the z-order of when it was hidden; a new one comes
// first among the topmost windows. Each comes first.
void TQxLayeredWindow::ShowOnTop() {
    // Ordered before it is shown, both without activation, so showing never takes the foreground.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

// The window goes before its surface.
TQxLayeredWindow::~TQxLayeredWindow() { DestroyHandleQuietly(); }

void TQxLayeredWindow::FillCreateParams(TQxWindowParams& params) {
    TQxWindow::FillCreateParams(params);
    // A layered window stays invisible until its first UpdateLayeredWindow, despite WS_VISIBLE;
    // the tool window style keeps it off the taskbar.
    params.Style = WS_POPUP | WS_VISIBLE;
    params.ExStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.Parent = nullptr;
}

bool TQxLayeredWindow::HandleMessage(TQxMessage& m) {
    switch (LOWORD(m.Msg)) {
    case WM_NCHITTEST:
        // Every point counts as caption, so a drag anywhere moves the window unless a subclass
        // answers this message first.
        m.Result = HTCAPTION;
        return true;
    case WM_MOVE:
        // The cast keeps negative coordinates on monitors left of or above the primary: 0xFFF6
        // becomes -10.
        Left = static_cast<int16_t>(LOWORD(m.LParam));
        Top = static_cast<int16_t>(HIWORD(m.LParam));
        m.Result = 0;
        if (OnMove) OnMove(Left, Top);
        return true;
    case WM_CLOSE:
        m.Result = 0;
        // Closing any layered window ends the thread's message loop instead of destroying the
        // window.
        PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
        return true;
    default:
        return TQxWindow::HandleMessage(m);
    }
}

void TQxLayeredWindow::DefaultHandler(TQxMessage& m) {
    m.Result = DefWindowProcW(Handle(), m.Msg, m.WParam, m.LParam);
}

void TQxLayeredWindow::UpdateBoundsRect() { BoundsRect = RECT{Left, Top, Left + Width, Top + Height}; }

// Only recorded: the window moves on the next Update.
void TQxLayeredWindow::SetPosition(int32_t x, int32_t y) {
    Left = x;
    Top = y;
    UpdateBoundsRect();
}

void TQxLayeredWindow::SetSize(int32_t width, int32_t height) {
    // An unchanged size keeps the surface and what was painted on it; MakeSurface raises before
    // anything changes, leaving the old surface and size.
    if (width == Width && height == Height) return;
    auto [surface, graphics] = MakeSurface(width, height);
    // The old graphics goes before the bitmap it draws on.
    surfaceGraphics_ = std::move(graphics);
    surface_ = std::move(surface);
    Width = width;
    Height = height;
    UpdateBoundsRect();
}

// Filled with ColorKey, so with color keying on the cleared area lets what is beneath show
// through.
void TQxLayeredWindow::Clear() { GdipGraphicsClear(surfaceGraphics_.Get(), ColorKey); }

void TQxLayeredWindow::SetUseAlpha(bool on) {
    UpdateFlags = on ? (UpdateFlags | ULW_ALPHA) : (UpdateFlags & ~static_cast<DWORD>(ULW_ALPHA));
}

void TQxLayeredWindow::SetUseColorKey(bool on) {
    UpdateFlags = on ? (UpdateFlags | ULW_COLORKEY) : (UpdateFlags & ~static_cast<DWORD>(ULW_COLORKEY));
}

void TQxLayeredWindow::Update(bool moveOnly) {
    if (moveOnly) {
        // Moves to Left and Top without repainting; the surface is not pushed.
        MoveWindow(Handle(), Left, Top, Width, Height, FALSE);
        return;
    }
    qx::TWindowDc screen(nullptr);
    qx::TMemoryDc memory(CreateCompatibleDC(screen.Get()));
    qx::TBitmapHandle bitmap;
    // A fresh bitmap copy of the surface for each push; the scope objects go in reverse order,
    // deselecting it before it is freed.
    GdipCreateHBITMAPFromBitmap(surface_.Get(), bitmap.Put(), 0);
    qx::TSelectedObject selection(memory.Get(), bitmap.Get());
    POINT position{Left, Top};
    SIZE size{Width, Height};
    POINT source{0, 0};
    // Alpha scales the whole window, and the surface's own per-pixel alpha is used as well.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, Alpha, AC_SRC_ALPHA};
    UpdateLayeredWindowProc(Handle(), screen.Get(), &position, &size, memory.Get(), &source, ColorKey, &blend,
                            UpdateFlags);
}

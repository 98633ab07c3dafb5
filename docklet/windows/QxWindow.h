#pragma once
// The base of every native window the docklet makes itself: one window procedure for every
// class, the object attached to its window, handlers chosen by message number. And the
// layered window: a topmost popup whose whole content is a premultiplied-alpha surface,
// pushed to the screen with its position, size and constant opacity in one call.
#include "QxGdiPlus.h"
#include "QxHandle.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

// How the window is created; Parent HWND_MESSAGE makes a message-only window.
struct TQxWindowParams {
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND Parent = nullptr;
    HMENU Menu = nullptr;
};

// One message as a handler receives it. Result starts at 1.
struct TQxMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 1;
};

// The module whose code this is: the docklet library (or a program that links its units).
HINSTANCE QxModuleHandle();
// The system's text for an error code as window failures append it: at most 256 characters,
// without trailing blanks, line ends and full stops.
std::string QxWindowErrorText(DWORD code);

class TQxWindow {
public:
    // Destroys the window; a window the system will not destroy is left to the system.
    virtual ~TQxWindow();
    TQxWindow(const TQxWindow&) = delete;
    TQxWindow& operator=(const TQxWindow&) = delete;

    HWND Handle() const { return handle_; }
    const std::wstring& WindowName() const { return windowName_; }
    const std::wstring& WindowClassName() const { return windowClassName_; }

    // Every message of the window: its handler, or DefaultHandler when no class declares one.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Detaches the object, destroys the window and tries to unregister the class (which
    // fails, harmlessly, while other windows of the class exist). Raises "Could not destroy
    // window: " and the system's text when the system refuses.
    void DestroyHandle();

protected:
    // DestroyHandle for destructors, which cannot report: a window the system will not
    // destroy is left to the system.
    void DestroyHandleQuietly() noexcept;

    // Nothing is created here: the most derived class's constructor calls CreateHandle once
    // everything FillWindowClass and FillCreateParams read is set.
    TQxWindow(std::wstring windowClassName, std::wstring windowName);

    virtual void FillWindowClass(WNDCLASSW& windowClass);
    virtual void FillCreateParams(TQxWindowParams& params);
    // Registers the class (a class registered already is used as it is) and creates the
    // window; raises "Could not register window class: " or "Could not create window: ".
    void CreateHandle();
    // Attaches the object to a window of its class that another object of the class made
    // and gave up, in place of CreateHandle.
    void AdoptHandle(qx::TWindowHandle window);
    // Detaches the object and hands its window over as it is, for another object to adopt.
    qx::TWindowHandle ReleaseHandle() noexcept;

    // The handler of the message's number in the most derived class that declares one; false
    // when no class does. A class declares its handlers in a switch and passes the other
    // numbers to its base, so a derived handler replaces the base's.
    virtual bool HandleMessage(TQxMessage& message);
    // Messages without a handler: nothing, the result stays 1.
    virtual void DefaultHandler(TQxMessage& message);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    std::wstring windowClassName_;
    std::wstring windowName_;
    HWND handle_ = nullptr;
#ifndef NDEBUG
    // The handlers of this object under way: none may be when it is destroyed (debug builds).
    int handling_ = 0;
#endif
};

// A hidden layered window of the class "QX LAYERED WINDOW" with its surface, between two
// objects that show it. Destroyed unused, it goes as DestroyHandle's windows go.
class TQxKeptLayeredWindow {
public:
    TQxKeptLayeredWindow() = default;
    TQxKeptLayeredWindow(TQxKeptLayeredWindow&&) noexcept = default;
    TQxKeptLayeredWindow& operator=(TQxKeptLayeredWindow&& other) noexcept;
    ~TQxKeptLayeredWindow();

    explicit operator bool() const { return static_cast<bool>(Window); }

    qx::TWindowHandle Window;
    TQxGpBitmap Surface;
    TQxGpGraphics SurfaceGraphics;
    int32_t Width = 0;
    int32_t Height = 0;
};

class TQxLayeredWindow : public TQxWindow {
public:
    using TUpdateLayeredWindow = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
    using TMoveHandler = std::function<void(int32_t left, int32_t top)>;

    // A plain layered window of the class "QX LAYERED WINDOW": visible, empty until the first
    // Update. Raises when the system has no layered windows.
    TQxLayeredWindow();
    ~TQxLayeredWindow() override;

    // Stores the position; the window moves at the next Update.
    void SetPosition(int32_t x, int32_t y);
    // A new size gives a new, cleared surface; the same size keeps the pixels. Raises when no
    // surface of that size can be made (the old one then stays).
    void SetSize(int32_t width, int32_t height);
    // Fills the surface with ColorKey read as ARGB.
    void Clear();
    void SetUseAlpha(bool on);
    void SetUseColorKey(bool on);
    // Pushes surface, position, size and Alpha in one UpdateLayeredWindow call; with
    // moveOnly set only moves the window.
    void Update(bool moveOnly = false);

    Gdiplus::GpBitmap* Surface() const { return surface_.Get(); }
    Gdiplus::GpGraphics* SurfaceGraphics() const { return surfaceGraphics_.Get(); }

    TUpdateLayeredWindow UpdateLayeredWindowProc = nullptr;
    TMoveHandler OnMove;
    RECT BoundsRect{};
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    uint8_t Alpha = 255;
    ARGB ColorKey = 0;
    DWORD UpdateFlags = ULW_COLORKEY | ULW_ALPHA;

protected:
    struct TDeferCreation {};
    // For subclasses that create the window themselves (they declare their own class): no
    // window and no surface until CreateOrReuseHandle and SetSize.
    explicit TQxLayeredWindow(TDeferCreation);

    // Takes the kept window and its surface when there is one, or creates the window.
    void CreateOrReuseHandle(TQxKeptLayeredWindow kept);
    // Hides the window without activating another of ours and gives it up with its surface.
    TQxKeptLayeredWindow Keep() noexcept;
    // Shows the window at the top of the topmost windows without activating it.
    void ShowOnTop();

    void FillCreateParams(TQxWindowParams& params) override;
    bool HandleMessage(TQxMessage& message) override;
    void DefaultHandler(TQxMessage& message) override;

private:
    void UpdateBoundsRect();

    TQxGpBitmap surface_;
    TQxGpGraphics surfaceGraphics_;
};

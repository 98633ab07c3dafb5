// The window base and the layered window on real windows: handlers by message number, the
// message-only default, failures told in the "Uncaught exception" box whatever was thrown,
// the layered window's drag, move and close, its surface and the shared window class.
#include "QxError.h"
#include "QxGdiPlus.h"
#include "QxMessageBoxes.h"
#include "QxPictures.h"
#include "QxWindow.h"
#include "QxWindowDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// These numbers lie in the WM_APP range, kept for an application's own messages. The handler below
// matches only their low 16 bits, so kAnswer | 0x10000 still reaches the kAnswer case.
const UINT kThrowDocklet = WM_APP + 1;
const UINT kThrowRuntime = WM_APP + 2;
const UINT kThrowOther = WM_APP + 3;
const UINT kAnswer = WM_APP + 4;

// A message-only window with a few handlers of its own.
class TestWindow : public TQxWindow {
public:
    // CreateHandle runs in this constructor body and not in the base. Any virtual call it makes
    // can reach a derived class's overrides only once that class's constructor has begun.
    TestWindow() : TQxWindow(L"QxTestWindowClass", L"Test window") { CreateHandle(); }
    // Counts the kAnswer messages handled. The first test sends one plain and one with a high bit
    // set, and expects 2.
    int handled = 0;

protected:
    // A case that returns true answers with m.Result. Everything else goes to the base, which
    // answers 1 for a message-only window, as the first test shows.
    bool HandleMessage(TQxMessage& m) override {
        switch (LOWORD(m.Msg)) {
        case kThrowDocklet:
            // The text mixes an accented Latin letter with CJK characters, so it survives only if
            // the box is shown as wide text.
            throw EQxError(QxMessageOf(L"Broken menu: \u00E9\u83DC\u5355"));  // beyond any one code page
        case kThrowRuntime:
            throw std::runtime_error("runtime trouble");
        case kThrowOther:
            // An int is neither an EQxError nor a std::exception, so the box falls back to the
            // unknown-error text.
            throw 42;
        case kAnswer:
            ++handled;
            m.Result = 77;
            return true;
        default:
            return TQxWindow::HandleMessage(m);
        }
    }
};

// A layered window that takes over the drag handler and leaves the rest to its base.
class NoDragWindow : public TQxLayeredWindow {
public:
    NoDragWindow() = default;

protected:
    // Only WM_NCHITTEST is replaced; WM_MOVE and the rest still reach the base's handlers.
    bool HandleMessage(TQxMessage& m) override {
        if (LOWORD(m.Msg) != WM_NCHITTEST) return TQxLayeredWindow::HandleMessage(m);
        // HTCLIENT marks the point as plain client area, unlike the base's HTCAPTION, so pressing
        // there starts no drag.
        m.Result = HTCLIENT;
        return true;
    }
};

// A window whose class or creation the system refuses.
class RefusedWindow : public TQxWindow {
public:
    // parent_ is set in the initializer list before the body calls CreateHandle, so both overrides
    // below already see it.
    RefusedWindow(std::wstring className, HWND parent) : TQxWindow(std::move(className), L""), parent_(parent) {
        CreateHandle();
    }

protected:
    void FillWindowClass(WNDCLASSW& windowClass) override {
        TQxWindow::FillWindowClass(windowClass);
        // Only the HWND_MESSAGE case gets this bad count. The other case registers its class
        // normally and fails later, at creation.
        if (parent_ == HWND_MESSAGE) windowClass.cbClsExtra = -1;  // a class the system refuses
    }
    void FillCreateParams(TQxWindowParams& params) override {
        TQxWindow::FillCreateParams(params);
        // In the second case parent_ is a handle value the test expects to name no window, so
        // creation is refused with ERROR_INVALID_WINDOW_HANDLE.
        params.Parent = parent_;
    }

private:
    HWND parent_;
};

// Looks the class up under this module's instance handle, so it tells whether the window code
// still keeps the class registered.
bool ClassRegistered(const wchar_t* name) {
    WNDCLASSW info{};
    return GetClassInfoW(QxModuleHandle(), name, &info) != FALSE;
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override { QxGdiPlusEnsureStarted(); }
    // Records each message box shown during a test, with its caption, text, icon and owner, for
    // the tests to read.
    qxtest::MessageBoxCatcher boxes;
};

TEST_F(Windows, AMessageOnlyWindowAnswersItsHandlersAndOneForEverythingElse) {
    TestWindow window;
    HWND handle = window.Handle();
    ASSERT_NE(handle, nullptr);
    // A message-only window has no ordinary parent, so GetParent gives null; the next check finds
    // it among the message-only windows.
    EXPECT_EQ(GetParent(handle), nullptr);
    EXPECT_EQ(qxtest::MessageOnlyWindowsOfClass(L"QxTestWindowClass"), std::vector<HWND>{handle});
    wchar_t text[64] = L"";
    // InternalGetWindowText reads the stored title without sending WM_GETTEXT, which this window
    // would answer with 1.
    InternalGetWindowText(handle, text, 64);
    EXPECT_STREQ(text, L"Test window");
    EXPECT_EQ(SendMessageW(handle, kAnswer, 0, 0), 77);
    // The handler is chosen by the low 16 bits of the number.
    EXPECT_EQ(SendMessageW(handle, kAnswer | 0x10000, 0, 0), 77);
    EXPECT_EQ(window.handled, 2);
    // No default processing: even WM_NCHITTEST and WM_GETTEXTLENGTH answer 1.
    for (UINT message : {static_cast<UINT>(WM_NCHITTEST), static_cast<UINT>(WM_GETTEXTLENGTH), WM_USER + 9u})
        EXPECT_EQ(SendMessageW(handle, message, 0, 0), 1) << message;
    // The window keeps a pointer to its own object in GWLP_USERDATA; here that pointer is the
    // TestWindow itself.
    EXPECT_EQ(GetWindowLongPtrW(handle, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&window));
}

TEST_F(Windows, WhatEscapesAHandlerIsShownAsUncaughtExceptionAndTheMessageAnswersZero) {
    struct Case {
        UINT message;
        std::wstring text;
    };
    const Case cases[] = {
        {kThrowDocklet, L"Broken menu: \u00E9\u83DC\u5355"},
        {kThrowRuntime, L"runtime trouble"},
        {kThrowOther, QxText(QX_TEXT_UNKNOWN_ERROR)},
    };
    TestWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Clearing before each case keeps boxes from earlier cases out of the count of one.
        boxes.Clear();
        EXPECT_EQ(SendMessageW(window.Handle(), c.message, 0, 0), 0);
        ASSERT_EQ(boxes.Caught().size(), 1u);
        EXPECT_EQ(boxes.Caught()[0].caption, L"Uncaught exception");
        EXPECT_EQ(boxes.Caught()[0].text, c.text);
        EXPECT_TRUE(boxes.Caught()[0].errorIcon);
        // The box is owned by the window whose handler threw.
        EXPECT_EQ(boxes.Caught()[0].owner, window.Handle());
        // The window lives on and answers as before.
        EXPECT_EQ(SendMessageW(window.Handle(), kAnswer, 0, 0), 77);
    }
}

TEST_F(Windows, ADestroyedWindowIsDetachedFirstAndItsClassGoesWithTheLastWindow) {
    // Two windows share one class, so destroying the first must leave the class registered for the
    // second.
    auto first = std::make_unique<TestWindow>();
    auto second = std::make_unique<TestWindow>();
    HWND handle = first->Handle();
    EXPECT_TRUE(ClassRegistered(L"QxTestWindowClass"));
    first.reset();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(ClassRegistered(L"QxTestWindowClass"));  // the other window still needs it
    EXPECT_EQ(SendMessageW(second->Handle(), kAnswer, 0, 0), 77);
    second.reset();
    EXPECT_FALSE(ClassRegistered(L"QxTestWindowClass"));
    TestWindow again;  // and it registers anew
    EXPECT_EQ(SendMessageW(again.Handle(), kAnswer, 0, 0), 77);
}

TEST_F(Windows, ALayeredWindowIsATopmostToolPopupThatShowsItsSurfaceOnUpdate) {
    TQxLayeredWindow window;
    HWND handle = window.Handle();
    // All layered windows use this class name. Only one exists here, so exactly this handle is
    // found.
    EXPECT_EQ(qxtest::WindowsOfClass(L"QX LAYERED WINDOW"), std::vector<HWND>{handle});
    LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    LONG_PTR exStyle = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_VISIBLE), WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(exStyle & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    EXPECT_EQ(window.Alpha, 255);
    EXPECT_EQ(window.UpdateFlags, static_cast<DWORD>(ULW_COLORKEY | ULW_ALPHA));
    // A fresh window already has a surface 10 pixels wide before any SetSize.
    EXPECT_EQ(qxtest::PremultipliedPixels(window.Surface()).width, 10);

    window.SetPosition(200, 150);
    window.SetSize(60, 40);
    // BoundsRect is left, top, left + width, top + height: 200 + 60 = 260 and 150 + 40 = 190.
    EXPECT_TRUE(EqualRect(&window.BoundsRect, std::make_unique<RECT>(RECT{200, 150, 260, 190}).get()));
    // The colour is fully opaque, so its premultiplied form equals itself, and the pixel read back
    // later can be compared with it directly.
    window.ColorKey = 0xFF336699;
    window.Clear();
    window.Update();
    // The real window takes the position and size only once Update has pushed them.
    RECT rect = qxtest::WindowRect(handle);
    EXPECT_EQ(rect.left, 200);
    EXPECT_EQ(rect.top, 150);
    EXPECT_EQ(rect.right, 260);
    EXPECT_EQ(rect.bottom, 190);

    // The same size keeps the pixels; another size starts from a clear surface.
    window.SetSize(60, 40);
    EXPECT_EQ(qxtest::PremultipliedPixels(window.Surface()).At(30, 20), 0xFF336699u);
    window.SetSize(61, 40);
    qxtest::ArgbPixels resized = qxtest::PremultipliedPixels(window.Surface());
    EXPECT_EQ(resized.width, 61);
    EXPECT_EQ(resized.At(30, 20), 0u);

    // Moving only.
    window.SetPosition(10, 20);
    window.Update(true);
    rect = qxtest::WindowRect(handle);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);

    // Each switch sets or clears its own flag. Alpha off leaves ULW_COLORKEY; then colour key off
    // with alpha on leaves only ULW_ALPHA.
    window.SetUseAlpha(false);
    EXPECT_EQ(window.UpdateFlags, static_cast<DWORD>(ULW_COLORKEY));
    window.SetUseColorKey(false);
    window.SetUseAlpha(true);
    EXPECT_EQ(window.UpdateFlags, static_cast<DWORD>(ULW_ALPHA));
}

TEST_F(Windows, ALayeredWindowIsDraggedByAnyPixelAndFollowsItsMoves) {
    TQxLayeredWindow window;
    std::vector<POINT> moves;
    window.OnMove = [&moves](int32_t left, int32_t top) { moves.push_back(POINT{left, top}); };
    // Any point answers HTCAPTION, so the system drags the window by whichever pixel is pressed.
    EXPECT_EQ(SendMessageW(window.Handle(), WM_NCHITTEST, 0, MAKELPARAM(3, 3)), HTCAPTION);
    // WM_MOVE packs the coordinates as signed 16-bit words; -5 must come back as -5 and not as
    // 65531.
    EXPECT_EQ(SendMessageW(window.Handle(), WM_MOVE, 0, MAKELPARAM(-5, 300)), 0);
    EXPECT_EQ(window.Left, -5);
    EXPECT_EQ(window.Top, 300);
    // OnMove fires once for each WM_MOVE, with the new left and top.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, -5);
    EXPECT_EQ(moves[0].y, 300);
    // Unhandled messages get the system's default processing.
    EXPECT_EQ(SendMessageW(window.Handle(), WM_GETTEXTLENGTH, 0, 0), 0);

    NoDragWindow replaced;
    EXPECT_EQ(SendMessageW(replaced.Handle(), WM_NCHITTEST, 0, MAKELPARAM(3, 3)), HTCLIENT);
    EXPECT_EQ(SendMessageW(replaced.Handle(), WM_MOVE, 0, MAKELPARAM(7, 8)), 0);  // the base's handler stays
    EXPECT_EQ(replaced.Left, 7);
}

TEST_F(Windows, CloseOnALayeredWindowEndsTheMessageLoopAndLeavesTheWindow) {
    TQxLayeredWindow window;
    // WM_CLOSE here posts a quit message with code 0 instead of destroying the window.
    EXPECT_EQ(SendMessageW(window.Handle(), WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(window.Handle()));
    MSG message{};
    // PM_REMOVE takes the quit off this thread's queue, so a later message loop on the thread does
    // not end at once.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(Windows, ASurfaceThatCannotBeMadeIsAnErrorAndTheOldOneStays) {
    TQxLayeredWindow window;
    window.SetSize(20, 10);
    // The sizes tried are zero width, negative height and a 2^20 by 2^20 surface. Each throws and
    // leaves Width and the 20-wide surface untouched.
    for (auto size : {std::pair<int, int>{0, 10}, {20, -1}, {1 << 20, 1 << 20}}) {
        EXPECT_THROW(window.SetSize(size.first, size.second), EQxError);
        EXPECT_EQ(window.Width, 20);
        EXPECT_EQ(qxtest::PremultipliedPixels(window.Surface()).width, 20);
    }
}

TEST_F(Windows, AClassOrWindowTheSystemRefusesIsAnErrorWithTheSystemsText) {
    struct Case {
        std::wstring className;
        HWND parent;
        std::string prefix;
        DWORD code;
    };
    const Case cases[] = {
        {L"QxRefusedClass", HWND_MESSAGE, "Could not register window class: ", ERROR_INVALID_PARAMETER},
        {L"QxRefusedWindowClass", reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0)), "Could not create window: ",
         ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        try {
            RefusedWindow window(c.className, c.parent);
            ADD_FAILURE() << "made";
        } catch (const EQxError& error) {
            std::string message = error.Message();
            // rfind with position 0 returns 0 only when the message begins with the prefix.
            EXPECT_EQ(message.rfind(c.prefix, 0), 0u) << message;
            EXPECT_GT(message.size(), c.prefix.size()) << message;  // the system's text follows
            if (c.code) {
                // The whole message is the prefix followed by QxWindowErrorText for the same code.
                EXPECT_EQ(message, c.prefix + QxWindowErrorText(c.code));
            }
        }
    }
}

TEST(WindowErrorText, IsTheSystemsTextWithoutTrailingBlanksAndFullStops) {
    std::string text = QxWindowErrorText(ERROR_INVALID_WINDOW_HANDLE);
    ASSERT_FALSE(text.empty());
    // The last character is neither a full stop nor a blank or control character, so the text can
    // follow a prefix and end a sentence cleanly.
    EXPECT_NE(text.back(), '.');
    EXPECT_GT(static_cast<unsigned char>(text.back()), ' ');
    EXPECT_LE(text.size(), 256u);
}

}  // namespace

// The menu windows as a screen reader reads them: the client object the system's
// accessibility library hands out for a menu window (roles, names, states, rows on the
// screen, hit testing, navigation, the default action) and the events a reader follows while
// the cascade opens, the highlight moves and the windows close.
//
// Wine 8 hands an object from a window back in-process only to 32-bit programs; the tests
// that read objects run on the 32-bit build, the one users run. The events are read on both.
#include "QxSystemObjects.h"
#include "QxComPtr.h"
#include "QxGdiPlus.h"
#include "QxImportPatch.h"
#include "QxMenuRootWindow.h"
#include "QxMenuSkinFiles.h"
#include "QxMenuWindow.h"
#include "QxMenus.h"
#include "QxMessageBoxes.h"
#include "QxSoundRecorder.h"
#include "QxTempFiles.h"
#include "QxWinEventRecorder.h"
#include "QxWindowDriver.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kItemHeight = qxtest::SolidSkin{}.itemHeight;
const int kMargin = qxtest::SolidSkin{}.margin;

// Names no 8-bit code page holds together.
const std::wstring kGreekNotes = L"\u03A3\u03B7\u03BC\u03B5\u03B9\u03CE\u03C3\u03B5\u03B9\u03C2";  // Σημειώσεις
const std::wstring kCjkTools = L"\u5DE5\u5177";                                                   // 工具

// What the shell was asked to start, through the launch seam.
std::vector<std::wstring> ShellFiles;
HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    ShellFiles.push_back(file ? file : L"");
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

VARIANT Child(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}
const VARIANT kSelf = Child(CHILDID_SELF);

// A text the object hands out, freed here; "<none>" when it gives none.
std::wstring Text(HRESULT result, BSTR text) {
    std::wstring out = text ? std::wstring(text, SysStringLen(text)) : L"<none>";
    SysFreeString(text);
    return SUCCEEDED(result) ? out : L"<failed>";
}

std::wstring Name(IAccessible& object, LONG child) {
    BSTR name = nullptr;
    HRESULT result = object.get_accName(Child(child), &name);
    return Text(result, name);
}

std::wstring DefaultAction(IAccessible& object, LONG child) {
    BSTR action = nullptr;
    HRESULT result = object.get_accDefaultAction(Child(child), &action);
    return Text(result, action);
}

LONG Number(HRESULT result, const VARIANT& v) { return SUCCEEDED(result) && v.vt == VT_I4 ? v.lVal : -1000; }

LONG Role(IAccessible& object, LONG child) {
    VARIANT role;
    HRESULT result = object.get_accRole(Child(child), &role);
    return Number(result, role);
}

LONG State(IAccessible& object, LONG child) {
    VARIANT state;
    HRESULT result = object.get_accState(Child(child), &state);
    return Number(result, state);
}

RECT Location(IAccessible& object, LONG child) {
    long left = 0, top = 0, width = 0, height = 0;
    if (FAILED(object.accLocation(&left, &top, &width, &height, Child(child)))) return RECT{-1, -1, -1, -1};
    return RECT{left, top, left + width, top + height};
}

// The child id at a screen point; -1 for none (VT_EMPTY).
LONG HitAt(IAccessible& object, POINT point) {
    VARIANT hit;
    HRESULT result = object.accHitTest(point.x, point.y, &hit);
    return hit.vt == VT_EMPTY && SUCCEEDED(result) ? -1 : Number(result, hit);
}

LONG Navigate(IAccessible& object, long direction, LONG from) {
    VARIANT to;
    HRESULT result = object.accNavigate(direction, Child(from), &to);
    return to.vt == VT_EMPTY && result == S_FALSE ? -1 : Number(result, to);
}

POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class MenuAccessibility : public ::testing::Test {
protected:
    void SetUp() override {
        QxGdiPlusEnsureStarted();
        // The thread a reader's objects arrive on, as in any program that reads them.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ShellFiles.clear();
    }
    void TearDown() override {
        root.reset();
        CoUninitialize();
    }

    // The solid skin, the hover delay in ticks and the menus file.
    void Start(const std::vector<std::wstring>& menus, int delay) {
        qxtest::WriteSolidMenuSkin(folders.Skins(), L"QxSkinMenuAqua.ini");
        qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenu.ini",
                                {L"[Settings]", L"Auto Open Delay (in 10ms) = " + std::to_wstring(delay)});
        qxtest::WriteUtf16Lines(folders.Docklet() + L"QxMenus.ini", menus);
        root = std::make_unique<TQxMenuRootWindow>(folders.Root());
    }
    TQxMenuWindow& Open(int x = 300, int y = 200) {
        root->Popup(x, y, 0);
        return *root->MenuWindow;
    }

    // The object a reader gets for the window's client area.
    static qx::TComPtr<IAccessible> ClientObject(HWND window) {
        qx::TComPtr<IAccessible> object;
        HRESULT result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                    object.PutVoid());
        EXPECT_EQ(result, S_OK);
        return object;
    }

    // The row of an entry (row 0 first below the top margin) on the screen.
    static RECT RowOnScreen(const TQxMenuWindow& window, int row) {
        RECT w = qxtest::WindowRect(window.Handle());
        return RECT{w.left + kMargin, w.top + kMargin + row * kItemHeight, w.right - kMargin,
                    w.top + kMargin + (row + 1) * kItemHeight};
    }
    static void MoveTo(TQxMenuWindow& window, int row) {
        qxtest::MoveMouse(window.Handle(), window.Width / 2, kMargin + row * kItemHeight + kItemHeight / 2);
    }

    qxtest::DockletFolders folders;
    qxtest::MessageBoxCatcher boxes;
    qxtest::SoundRecorder sounds;
    std::unique_ptr<TQxMenuRootWindow> root;
};

#ifdef _WIN64
#define QX_READS_OBJECTS() GTEST_SKIP() << "Wine 8 hands accessible objects back in-process to 32-bit programs only"
#else
#define QX_READS_OBJECTS() (void)0
#endif

std::vector<std::wstring> MainMenu(const std::wstring& folder = L"C:\\windows") {
    return {L"[Main]",
            kGreekNotes + L" = \"IS\",,\"notes.exe\"",
            L"Gap = \"S\"",
            kCjkTools + L" = \"IM\",,\"Tools\"",
            L"Disk = \"F\",,\"" + folder + L"\"",
            L"[Tools]",
            L"Hammer = \"IS\",,\"hammer.exe\"",
            L"Saw = \"IS\",,\"saw.exe\""};
}

// "Long": 40 shortcuts x0.exe to x39.exe, more than the 25 rows the screen gives a menu.
std::vector<std::wstring> LongMenu() {
    std::vector<std::wstring> menus = {L"[Long]"};
    for (int i = 0; i < 40; ++i)
        menus.push_back(L"Entry " + std::to_wstring(i) + L" = \"IS\",,\"x" + std::to_wstring(i) + L".exe\"");
    return menus;
}

// ---- Reading ----

TEST_F(MenuAccessibility, TheClientObjectIsAMenuPopupOfItsEntriesAsTheWindowShowsThem) {
    QX_READS_OBJECTS();
    Start(MainMenu(), 100);
    TQxMenuWindow& menu = Open();
    MoveTo(menu, 2);  // the submenu entry lit; its delay is a second away
    qx::TComPtr<IAccessible> object = ClientObject(menu.Handle());
    ASSERT_TRUE(object);

    EXPECT_EQ(Role(*object.Get(), CHILDID_SELF), ROLE_SYSTEM_MENUPOPUP);
    EXPECT_EQ(Name(*object.Get(), CHILDID_SELF), L"Main");
    long count = 0;
    EXPECT_EQ(object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(SameRect(Location(*object.Get(), CHILDID_SELF), qxtest::WindowRect(menu.Handle())));

    struct Entry {
        LONG role;
        std::wstring name;
        std::wstring action;
        LONG state;
    };
    const LONG item = STATE_SYSTEM_FOCUSABLE;
    const Entry entries[] = {
        {ROLE_SYSTEM_MENUITEM, kGreekNotes, QxText(QX_TEXT_ACTION_EXECUTE), item},
        {ROLE_SYSTEM_SEPARATOR, L"<none>", L"<none>", 0},
        {ROLE_SYSTEM_MENUITEM, kCjkTools, QxText(QX_TEXT_ACTION_OPEN),
         item | STATE_SYSTEM_HASPOPUP | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_HOTTRACKED},
        {ROLE_SYSTEM_MENUITEM, L"Disk", QxText(QX_TEXT_ACTION_OPEN), item | STATE_SYSTEM_HASPOPUP},
    };
    for (LONG id = 1; id <= 4; ++id) {
        SCOPED_TRACE(id);
        const Entry& e = entries[id - 1];
        EXPECT_EQ(Role(*object.Get(), id), e.role);
        EXPECT_EQ(Name(*object.Get(), id), e.name);
        EXPECT_EQ(DefaultAction(*object.Get(), id), e.action);
        EXPECT_EQ(State(*object.Get(), id), e.state);
        const RECT row = RowOnScreen(menu, id - 1);
        EXPECT_TRUE(SameRect(Location(*object.Get(), id), row)) << Show(Location(*object.Get(), id)) << " for " << Show(row);
        // A point of the row hits it, the separator's included.
        EXPECT_EQ(HitAt(*object.Get(), Middle(row)), id);
    }
    RECT window = qxtest::WindowRect(menu.Handle());
    EXPECT_EQ(HitAt(*object.Get(), POINT{window.left + 1, window.top + 1}), CHILDID_SELF);  // the margin
    EXPECT_EQ(HitAt(*object.Get(), POINT{window.right + 5, window.top + 5}), -1);

    VARIANT focus;
    EXPECT_EQ(object->get_accFocus(&focus), S_OK);
    EXPECT_EQ(Number(S_OK, focus), 3);

    EXPECT_EQ(Navigate(*object.Get(), NAVDIR_FIRSTCHILD, CHILDID_SELF), 1);
    EXPECT_EQ(Navigate(*object.Get(), NAVDIR_LASTCHILD, CHILDID_SELF), 4);
    EXPECT_EQ(Navigate(*object.Get(), NAVDIR_NEXT, 1), 2);
    EXPECT_EQ(Navigate(*object.Get(), NAVDIR_DOWN, 3), 4);
    EXPECT_EQ(Navigate(*object.Get(), NAVDIR_PREVIOUS, 3), 2);
    EXPECT_EQ(Navigate(*object.Get(), NAVDIR_PREVIOUS, 1), -1);
    EXPECT_EQ(Navigate(*object.Get(), NAVDIR_NEXT, 4), -1);

    // Ids outside the entries are refused.
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(Child(5), &name), E_INVALIDARG);
    EXPECT_EQ(name, nullptr);

    // The keys move the highlight: the states and the focus follow.
    qxtest::PressKey(menu.Handle(), VK_DOWN);
    EXPECT_EQ(State(*object.Get(), 3) & STATE_SYSTEM_FOCUSED, 0);
    EXPECT_EQ(State(*object.Get(), 4) & (STATE_SYSTEM_FOCUSED | STATE_SYSTEM_HOTTRACKED),
              STATE_SYSTEM_FOCUSED | STATE_SYSTEM_HOTTRACKED);
    EXPECT_EQ(object->get_accFocus(&focus), S_OK);
    EXPECT_EQ(Number(S_OK, focus), 4);
}

// A folder menu shortens long names on screen; a reader hears them whole.
TEST_F(MenuAccessibility, AFolderMenuEntryIsReadByItsWholeName) {
    QX_READS_OBJECTS();
    qxtest::TempFolder listed;
    const std::wstring whole = L"\u6587\u4EF6\u5939 \u03C6\u03AC\u03BA\u03B5\u03BB\u03BF\u03C2 with a long name";
    qxtest::MakeFolders(listed / whole);
    Start(MainMenu(listed.Path()), 1);
    TQxMenuWindow& menu = Open();
    MoveTo(menu, 3);
    ASSERT_TRUE(qxtest::PumpUntil([&] { return menu.ChildWindow != nullptr; }, 1000));
    TQxMenuWindow& folder = *menu.ChildWindow;
    ASSERT_EQ(folder.Menu->ItemCount(), 1);
    ASSERT_NE(folder.Menu->Items(0)->Name, whole);  // shortened on screen
    qx::TComPtr<IAccessible> object = ClientObject(folder.Handle());
    ASSERT_TRUE(object);
    EXPECT_EQ(Name(*object.Get(), 1), whole);
    EXPECT_EQ(State(*object.Get(), 1) & STATE_SYSTEM_HASPOPUP, STATE_SYSTEM_HASPOPUP);
    EXPECT_EQ(DefaultAction(*object.Get(), 1), QxText(QX_TEXT_ACTION_OPEN));
}

TEST_F(MenuAccessibility, EntriesScrolledOutOfViewAreOffscreenAndTheirRowsMoveWithTheMenu) {
    QX_READS_OBJECTS();
    Start(LongMenu(), 100);
    TQxMenuWindow& menu = Open(300, 10);
    ASSERT_TRUE(menu.View.HasScrollRows);
    const int shown = menu.View.VisibleCount;
    ASSERT_EQ(shown, 25);
    qx::TComPtr<IAccessible> object = ClientObject(menu.Handle());
    ASSERT_TRUE(object);
    const LONG hidden = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
    auto hiddenEntries = [&] {
        std::vector<LONG> ids;
        for (LONG id = 1; id <= 40; ++id)
            if (State(*object.Get(), id) & hidden) ids.push_back(id);
        return ids;
    };
    auto ids = [](LONG from, LONG to) {
        std::vector<LONG> out;
        for (LONG id = from; id <= to; ++id) out.push_back(id);
        return out;
    };
    // Entry 0 lies below the scroll-up row (row 0), entry 24 above the scroll-down row.
    EXPECT_EQ(hiddenEntries(), ids(26, 40));
    EXPECT_TRUE(SameRect(Location(*object.Get(), 1), RowOnScreen(menu, 1)));
    EXPECT_TRUE(SameRect(Location(*object.Get(), 25), RowOnScreen(menu, 25)));
    EXPECT_EQ(Location(*object.Get(), 26).top, RowOnScreen(menu, 26).top);  // where the scroll-down row is
    EXPECT_EQ(HitAt(*object.Get(), Middle(RowOnScreen(menu, 0))), CHILDID_SELF);
    EXPECT_EQ(HitAt(*object.Get(), Middle(RowOnScreen(menu, 26))), CHILDID_SELF);

    qxtest::TurnWheel(menu.Handle(), -WHEEL_DELTA);  // four entries down
    ASSERT_EQ(menu.View.FirstVisible, 4);
    EXPECT_EQ(hiddenEntries(), (std::vector<LONG>{1, 2, 3, 4, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
    EXPECT_TRUE(SameRect(Location(*object.Get(), 5), RowOnScreen(menu, 1)));
    EXPECT_EQ(HitAt(*object.Get(), Middle(RowOnScreen(menu, 1))), 5);
    EXPECT_EQ(Location(*object.Get(), 1).top, RowOnScreen(menu, -3).top);

    // Acted on from out of view, the last entry scrolls into view and starts.
    qxtest::ImportPatch shell("shell32.dll", "ShellExecuteW", reinterpret_cast<void*>(&RecordShellExecute));
    ASSERT_TRUE(shell.Patched());
    EXPECT_EQ(object->accDoDefaultAction(Child(40)), S_OK);
    EXPECT_EQ(menu.View.FirstVisible, 15);
    EXPECT_EQ(State(*object.Get(), 40) & hidden, 0);
    EXPECT_TRUE(SameRect(Location(*object.Get(), 40), RowOnScreen(menu, 25)));
    EXPECT_TRUE(qxtest::PumpUntil([] { return !ShellFiles.empty(); }, 1000));
    EXPECT_EQ(ShellFiles, std::vector<std::wstring>{L"x39.exe"});
}

// ---- Acting ----

TEST_F(MenuAccessibility, TheDefaultActionDoesWhatAClickDoes) {
    QX_READS_OBJECTS();
    Start(MainMenu(), 100);
    qxtest::ImportPatch shell("shell32.dll", "ShellExecuteW", reinterpret_cast<void*>(&RecordShellExecute));
    ASSERT_TRUE(shell.Patched());
    TQxMenuWindow& menu = Open();
    qx::TComPtr<IAccessible> object = ClientObject(menu.Handle());
    ASSERT_TRUE(object);

    // Neither the popup nor a separator has an action.
    EXPECT_EQ(object->accDoDefaultAction(kSelf), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(object->accDoDefaultAction(Child(2)), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(object->accDoDefaultAction(Child(9)), E_INVALIDARG);
    EXPECT_EQ(menu.ChildWindow, nullptr);

    // A submenu opens at once, its entry lit.
    EXPECT_EQ(object->accDoDefaultAction(Child(3)), S_OK);
    ASSERT_NE(menu.ChildWindow, nullptr);
    EXPECT_EQ(menu.ChildWindow->Menu, root->Menus().FindMenu(L"Tools"));
    EXPECT_EQ(menu.HighlightIndex(), 2);

    // A shortcut is started once the call has returned, and the menus close.
    EXPECT_EQ(object->accDoDefaultAction(Child(1)), S_OK);
    EXPECT_TRUE(ShellFiles.empty());
    EXPECT_TRUE(qxtest::PumpUntil([] { return qxtest::MenuWindows().empty(); }, 1000));
    EXPECT_EQ(ShellFiles, std::vector<std::wstring>{L"notes.exe"});
    EXPECT_TRUE(boxes.Caught().empty());
}

// ---- After the window ----

// Every call a reader can make, as the object answers it.
std::vector<std::pair<const char*, std::function<HRESULT(IAccessible&)>>> EveryCall() {
    auto freeText = [](HRESULT result, BSTR text) {
        SysFreeString(text);
        return result;
    };
    return {
        {"get_accParent", [](IAccessible& o) { IDispatch* d = nullptr; HRESULT r = o.get_accParent(&d); if (d) d->Release(); return r; }},
        {"get_accChildCount", [](IAccessible& o) { long n = 0; return o.get_accChildCount(&n); }},
        {"get_accChild", [](IAccessible& o) { IDispatch* d = nullptr; HRESULT r = o.get_accChild(Child(1), &d); if (d) d->Release(); return r; }},
        {"get_accName", [=](IAccessible& o) { BSTR t = nullptr; return freeText(o.get_accName(Child(1), &t), t); }},
        {"get_accValue", [=](IAccessible& o) { BSTR t = nullptr; return freeText(o.get_accValue(Child(1), &t), t); }},
        {"get_accDescription", [=](IAccessible& o) { BSTR t = nullptr; return freeText(o.get_accDescription(Child(1), &t), t); }},
        {"get_accRole", [](IAccessible& o) { VARIANT v; return o.get_accRole(Child(1), &v); }},
        {"get_accState", [](IAccessible& o) { VARIANT v; return o.get_accState(Child(1), &v); }},
        {"get_accHelp", [=](IAccessible& o) { BSTR t = nullptr; return freeText(o.get_accHelp(Child(1), &t), t); }},
        {"get_accHelpTopic", [=](IAccessible& o) { BSTR t = nullptr; long n = 0; return freeText(o.get_accHelpTopic(&t, Child(1), &n), t); }},
        {"get_accKeyboardShortcut", [=](IAccessible& o) { BSTR t = nullptr; return freeText(o.get_accKeyboardShortcut(Child(1), &t), t); }},
        {"get_accFocus", [](IAccessible& o) { VARIANT v; return o.get_accFocus(&v); }},
        {"get_accSelection", [](IAccessible& o) { VARIANT v; return o.get_accSelection(&v); }},
        {"get_accDefaultAction", [=](IAccessible& o) { BSTR t = nullptr; return freeText(o.get_accDefaultAction(Child(1), &t), t); }},
        {"accSelect", [](IAccessible& o) { return o.accSelect(SELFLAG_TAKEFOCUS, Child(1)); }},
        {"accLocation", [](IAccessible& o) { long a, b, c, d; return o.accLocation(&a, &b, &c, &d, Child(1)); }},
        {"accNavigate", [](IAccessible& o) { VARIANT v; return o.accNavigate(NAVDIR_NEXT, Child(1), &v); }},
        {"accHitTest", [](IAccessible& o) { VARIANT v; return o.accHitTest(310, 210, &v); }},
        {"accDoDefaultAction", [](IAccessible& o) { return o.accDoDefaultAction(Child(1)); }},
        {"put_accName", [](IAccessible& o) { return o.put_accName(Child(1), nullptr); }},
        {"put_accValue", [](IAccessible& o) { return o.put_accValue(Child(1), nullptr); }},
        {"GetTypeInfoCount", [](IAccessible& o) { UINT n = 0; return o.GetTypeInfoCount(&n); }},
    };
}

bool Disconnected(HRESULT result) { return result == RPC_E_DISCONNECTED || result == CO_E_OBJNOTCONNECTED; }

TEST_F(MenuAccessibility, AnObjectKeptAfterItsWindowClosedAnswersEveryCallDisconnected) {
    QX_READS_OBJECTS();
    Start(MainMenu(), 100);
    qxtest::ImportPatch shell("shell32.dll", "ShellExecuteW", reinterpret_cast<void*>(&RecordShellExecute));
    ASSERT_TRUE(shell.Patched());
    TQxMenuWindow& menu = Open();
    qxtest::PressKey(menu.Handle(), VK_DOWN);
    qxtest::PressKey(menu.Handle(), VK_DOWN);
    qxtest::PressKey(menu.Handle(), VK_RIGHT);
    ASSERT_NE(menu.ChildWindow, nullptr);
    qx::TComPtr<IAccessible> first = ClientObject(menu.Handle());
    qx::TComPtr<IAccessible> submenu = ClientObject(menu.ChildWindow->Handle());
    ASSERT_TRUE(first && submenu);
    ASSERT_EQ(Name(*submenu.Get(), 1), L"Hammer");

    // The submenu goes after the key (its parent closes it); its parent's object still answers.
    qxtest::PressKey(menu.ChildWindow->Handle(), VK_LEFT);
    ASSERT_TRUE(qxtest::PumpUntil([&] { return menu.ChildWindow == nullptr; }, 5000));
    for (const auto& [name, call] : EveryCall()) EXPECT_PRED1(Disconnected, call(*submenu.Get())) << name;
    EXPECT_EQ(Name(*first.Get(), 3), kCjkTools);

    // Then the whole cascade.
    root->CloseMenus();
    for (const auto& [name, call] : EveryCall()) EXPECT_PRED1(Disconnected, call(*first.Get())) << name;
    // Counting and asking for interfaces go on, whatever the window did.
    qx::TComPtr<IDispatch> dispatch;
    EXPECT_EQ(first->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
    EXPECT_TRUE(ShellFiles.empty());
    // A new cascade answers with a new object.
    TQxMenuWindow& again = Open();
    qx::TComPtr<IAccessible> fresh = ClientObject(again.Handle());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(Name(*fresh.Get(), 1), kGreekNotes);
    long count = 0;
    EXPECT_PRED1(Disconnected, first->get_accChildCount(&count));
}

// The object is handed out from an apartment-threaded COM on the window's thread, so that
// readers' calls arrive there: a thread without COM gets one while the cascade shows, undone
// when it closes; a thread in the multi-threaded apartment hands out nothing of the menus.
TEST_F(MenuAccessibility, TheObjectIsHandedOutOnlyFromAnApartmentOnTheWindowsThread) {
    CoUninitialize();  // the fixture's apartment; put back before the end
    Start({L"[Main]", L"Notes = \"S\",\"\",\"notes.exe\",\"\",3,\"\""}, 0);
    using qxtest::ThreadApartment;
    ASSERT_EQ(qxtest::ApartmentOfThisThread(), ThreadApartment::None);
    TQxMenuWindow& menu = Open();
    EXPECT_NE(SendMessageW(menu.Handle(), WM_GETOBJECT, 0, OBJID_CLIENT), 0);
    EXPECT_EQ(qxtest::ApartmentOfThisThread(), ThreadApartment::SingleThreaded) << "the apartment the object lives in";
    root->CloseMenus();
    EXPECT_EQ(qxtest::ApartmentOfThisThread(), ThreadApartment::None) << "undone with the cascade";

    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    TQxMenuWindow& again = Open();
    EXPECT_EQ(SendMessageW(again.Handle(), WM_GETOBJECT, 0, OBJID_CLIENT), 0) << "not from the multi-threaded apartment";
    root->CloseMenus();
    CoUninitialize();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
}

// ---- Events ----

TEST_F(MenuAccessibility, ReadersHearTheCascadeOpenTheHighlightMoveAndTheWindowsClose) {
    using Event = qxtest::WinEventRecorder::Event;
    qxtest::WinEventRecorder events({EVENT_SYSTEM_MENUSTART, EVENT_SYSTEM_MENUEND, EVENT_SYSTEM_MENUPOPUPSTART,
                                     EVENT_SYSTEM_MENUPOPUPEND, EVENT_OBJECT_FOCUS});
    ASSERT_TRUE(events.Hooked());
    Start(MainMenu(), 100);
    // What each step adds, the system's own focus events for whole windows (child 0) left out.
    auto heard = [&] {
        qxtest::Pump(30);
        std::vector<std::string> out;
        for (const Event& e : events.Events())
            if (!(e.event == EVENT_OBJECT_FOCUS && e.child == CHILDID_SELF)) out.push_back(qxtest::Describe(e));
        events.Clear();
        return out;
    };
    auto expected = [](std::initializer_list<Event> list) {
        std::vector<std::string> out;
        for (const Event& e : list) out.push_back(qxtest::Describe(e));
        return out;
    };
    const LONG client = OBJID_CLIENT;

    TQxMenuWindow& menu = Open();
    HWND first = menu.Handle();
    EXPECT_EQ(heard(), expected({{EVENT_SYSTEM_MENUSTART, first, client, 0}, {EVENT_SYSTEM_MENUPOPUPSTART, first, client, 0}}));
    MoveTo(menu, 0);
    EXPECT_EQ(heard(), expected({{EVENT_OBJECT_FOCUS, first, client, 1}}));
    MoveTo(menu, 1);  // the separator: the highlight stays
    EXPECT_EQ(heard(), expected({}));
    qxtest::PressKey(first, VK_DOWN);  // over the separator
    EXPECT_EQ(heard(), expected({{EVENT_OBJECT_FOCUS, first, client, 3}}));
    qxtest::PressKey(first, VK_RIGHT);
    ASSERT_NE(menu.ChildWindow, nullptr);
    HWND second = menu.ChildWindow->Handle();
    EXPECT_EQ(heard(), expected({{EVENT_SYSTEM_MENUPOPUPSTART, second, client, 0}, {EVENT_OBJECT_FOCUS, second, client, 1}}));
    MoveTo(*menu.ChildWindow, 1);  // the parent goes back to its opened entry without a word
    EXPECT_EQ(heard(), expected({{EVENT_OBJECT_FOCUS, second, client, 2}}));
    qxtest::PressKey(second, VK_LEFT);
    ASSERT_TRUE(qxtest::PumpUntil([&] { return menu.ChildWindow == nullptr; }, 5000));
    EXPECT_EQ(heard(), expected({{EVENT_SYSTEM_MENUPOPUPEND, second, client, 0}}));
    qxtest::PressKey(first, VK_UP);
    EXPECT_EQ(heard(), expected({{EVENT_OBJECT_FOCUS, first, client, 1}}));

    // A submenu opened by hovering, then the whole cascade closed: the deepest popup ends first.
    MoveTo(menu, 2);
    ASSERT_TRUE(qxtest::PumpUntil([&] { return menu.ChildWindow != nullptr; }, 5000));
    second = menu.ChildWindow->Handle();
    EXPECT_EQ(heard(), expected({{EVENT_OBJECT_FOCUS, first, client, 3}, {EVENT_SYSTEM_MENUPOPUPSTART, second, client, 0}}));
    SendMessageW(second, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(qxtest::PumpUntil([] { return qxtest::MenuWindows().empty(); }, 1000));
    EXPECT_EQ(heard(), expected({{EVENT_SYSTEM_MENUPOPUPEND, second, client, 0},
                                 {EVENT_SYSTEM_MENUPOPUPEND, first, client, 0},
                                 {EVENT_SYSTEM_MENUEND, first, client, 0}}));
}

}  // namespace

#include "QxMenuAccessible.h"

#include "QxErrorBox.h"
#include "QxGuarded.h"
#include "QxLibraryCall.h"
#include "QxMenuEngine.h"
#include "QxMenuWindow.h"
#include "QxMenus.h"
#include "QxTexts.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>

namespace {

// The child id of the popup itself, as an entry index.
const int kSelf = -1;

LONG Clamped(int64_t value) { return static_cast<LONG>(std::clamp<int64_t>(value, LONG_MIN, LONG_MAX)); }

// CHILDID_SELF or an entry's id (its index + 1); false for anything else.
bool ReadChild(const VARIANT& child, const TQxMenu& menu, int& index) {
    if (child.vt != VT_I4) return false;
    if (child.lVal == CHILDID_SELF) {
        index = kSelf;
        return true;
    }
    if (child.lVal < 1 || child.lVal > menu.ItemCount()) return false;
    index = static_cast<int>(child.lVal) - 1;
    return true;
}

void SetChild(VARIANT& out, int index) {
    out.vt = VT_I4;
    out.lVal = index == kSelf ? CHILDID_SELF : index + 1;
}

// A text for the caller, who frees it; none (S_FALSE) for an empty one.
HRESULT GiveText(const std::wstring& text, BSTR* out) {
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

bool IsEntryIndex(const TQxMenu& menu, int index) { return index >= 0 && index < menu.ItemCount(); }

}  // namespace

// The client object of one menu window. Calls come from screen readers in this process or,
// through COM, in others, on the window's thread; each one reads the window as it is then.
class TQxMenuAccessibleObject final : public IAccessible {
public:
    explicit TQxMenuAccessibleObject(TQxMenuWindow& window) noexcept : window_(&window) {}
    TQxMenuAccessibleObject(const TQxMenuAccessibleObject&) = delete;
    TQxMenuAccessibleObject& operator=(const TQxMenuAccessibleObject&) = delete;

    void Disconnect() noexcept { window_ = nullptr; }
    // References held beside the window's own.
    bool HeldElsewhere() noexcept { return InterlockedCompareExchange(&references_, 0, 0) > 1; }

    // IUnknown: the counting goes on after the window is gone.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) noexcept override {
        if (!object) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: clients call the interface itself; no type information is offered.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override {
        return Call([&](TQxMenuWindow&, TQxMenu&) {
            if (!count) return E_POINTER;
            *count = 0;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override {
        if (info) *info = nullptr;
        return Call([](TQxMenuWindow&, TQxMenu&) { return E_NOTIMPL; });
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override {
        return Call([](TQxMenuWindow&, TQxMenu&) { return E_NOTIMPL; });
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) noexcept override {
        return Call([](TQxMenuWindow&, TQxMenu&) { return E_NOTIMPL; });
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) noexcept override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) noexcept override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) noexcept override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) noexcept override;
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) noexcept override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) noexcept override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) noexcept override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) noexcept override;

private:
    ~TQxMenuAccessibleObject() = default;

    // Runs a call on the connected window and its menu. A call into the docklet as
    // a window message is: what it may return into is released only once it is done.
    template <typename TBody>
    HRESULT Call(TBody&& body) noexcept {
        if (!window_) return RPC_E_DISCONNECTED;
        TQxLibraryCall call;
        return qx::Guarded<HRESULT>(E_FAIL, [&]() -> HRESULT {
            try {
                return body(*window_, *window_->Menu);
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
        });
    }
    // The same for a call about one child, read from `child` (E_INVALIDARG for none of ours).
    template <typename TBody>
    HRESULT CallOn(const VARIANT& child, TBody&& body) noexcept {
        return Call([&](TQxMenuWindow& window, TQxMenu& menu) -> HRESULT {
            int index = kSelf;
            if (!ReadChild(child, menu, index)) return E_INVALIDARG;
            return body(window, menu, index);
        });
    }

    static RECT RowRect(TQxMenuWindow& window, int index);
    static bool Shown(TQxMenuWindow& window, int index);
    static void ScrollIntoView(TQxMenuWindow& window, int index);

    TQxMenuWindow* window_;
    LONG references_ = 0;
};

// The row as the window paints it, in screen pixels: shifted up by the scroll position, so
// an entry scrolled out of view lies outside the rows shown.
RECT TQxMenuAccessibleObject::RowRect(TQxMenuWindow& window, int index) {
    const TQxBounds b = window.View.Row(index);
    POINT origin{0, 0};
    ClientToScreen(window.Handle(), &origin);
    const int64_t left = int64_t{origin.x} + b.X;
    const int64_t top = int64_t{origin.y} + b.Y - window.Engine().ScrollShift(window.View);
    return RECT{Clamped(left), Clamped(top), Clamped(left + b.Width), Clamped(top + b.Height)};
}

// Among the rows the window paints, and inside the window.
bool TQxMenuAccessibleObject::Shown(TQxMenuWindow& window, int index) {
    const TQxMenuView& view = window.View;
    const int first = std::max(view.FirstVisible, 0);
    if (index < first || int64_t{index} >= int64_t{view.FirstVisible} + view.VisibleCount) return false;
    RECT row = RowRect(window, index);
    RECT client{};
    GetClientRect(window.Handle(), &client);
    MapWindowPoints(window.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT common{};
    return IntersectRect(&common, &row, &client) != FALSE;
}

// An entry acted on from outside the rows shown comes into view first, as the keys bring it.
void TQxMenuAccessibleObject::ScrollIntoView(TQxMenuWindow& window, int index) {
    TQxMenuView& view = window.View;
    if (!view.HasScrollRows || view.VisibleCount <= 0 || Shown(window, index)) return;
    if (index < view.FirstVisible) view.FirstVisible = index;
    if (index >= view.FirstVisible + view.VisibleCount) view.FirstVisible = index - view.VisibleCount + 1;
    // As after the wheel: another entry now shows beside the submenu, which goes.
    window.CloseChild();
    window.Repaint();
}

HRESULT TQxMenuAccessibleObject::get_accParent(IDispatch** parent) noexcept {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    return Call([&](TQxMenuWindow& window, TQxMenu&) {
        return AccessibleObjectFromWindow(window.Handle(), static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                          reinterpret_cast<void**>(parent));
    });
}

HRESULT TQxMenuAccessibleObject::get_accChildCount(long* count) noexcept {
    if (!count) return E_POINTER;
    *count = 0;
    return Call([&](TQxMenuWindow&, TQxMenu& menu) {
        *count = menu.ItemCount();
        return S_OK;
    });
}

// The entries are simple elements: their properties are asked of the popup with their ids.
HRESULT TQxMenuAccessibleObject::get_accChild(VARIANT child, IDispatch** object) noexcept {
    if (!object) return E_POINTER;
    *object = nullptr;
    return CallOn(child, [](TQxMenuWindow&, TQxMenu&, int index) { return index == kSelf ? E_INVALIDARG : S_FALSE; });
}

// An entry's whole caption: what a folder menu lists shortened is read out in full.
HRESULT TQxMenuAccessibleObject::get_accName(VARIANT child, BSTR* name) noexcept {
    if (!name) return E_POINTER;
    *name = nullptr;
    return CallOn(child, [&](TQxMenuWindow&, TQxMenu& menu, int index) {
        if (index == kSelf) return GiveText(menu.Name, name);
        const TQxMenuItem& entry = *menu.Items(index);
        if (entry.Kind == KindSeparator) return S_FALSE;
        return GiveText(entry.WholeName.empty() ? entry.Name : entry.WholeName, name);
    });
}

HRESULT TQxMenuAccessibleObject::get_accValue(VARIANT child, BSTR* value) noexcept {
    if (!value) return E_POINTER;
    *value = nullptr;
    return CallOn(child, [](TQxMenuWindow&, TQxMenu&, int) { return S_FALSE; });
}

HRESULT TQxMenuAccessibleObject::get_accDescription(VARIANT child, BSTR* description) noexcept {
    if (!description) return E_POINTER;
    *description = nullptr;
    return CallOn(child, [](TQxMenuWindow&, TQxMenu&, int) { return S_FALSE; });
}

HRESULT TQxMenuAccessibleObject::get_accRole(VARIANT child, VARIANT* role) noexcept {
    if (!role) return E_POINTER;
    VariantInit(role);
    return CallOn(child, [&](TQxMenuWindow&, TQxMenu& menu, int index) {
        role->vt = VT_I4;
        if (index == kSelf)
            role->lVal = ROLE_SYSTEM_MENUPOPUP;
        else
            role->lVal = menu.Items(index)->Kind == KindSeparator ? ROLE_SYSTEM_SEPARATOR : ROLE_SYSTEM_MENUITEM;
        return S_OK;
    });
}

HRESULT TQxMenuAccessibleObject::get_accState(VARIANT child, VARIANT* state) noexcept {
    if (!state) return E_POINTER;
    VariantInit(state);
    return CallOn(child, [&](TQxMenuWindow& window, TQxMenu& menu, int index) {
        LONG bits = 0;
        if (index == kSelf) {
            bits = STATE_SYSTEM_FOCUSABLE;
            if (!IsWindowVisible(window.Handle())) bits |= STATE_SYSTEM_INVISIBLE;
            if (GetFocus() == window.Handle()) bits |= STATE_SYSTEM_FOCUSED;
        } else {
            const TQxMenuItem& entry = *menu.Items(index);
            if (entry.Selectable()) bits |= STATE_SYSTEM_FOCUSABLE;
            if (entry.Inert) bits |= STATE_SYSTEM_UNAVAILABLE;
            if (entry.OpensMenu()) bits |= STATE_SYSTEM_HASPOPUP;
            if (window.Navigation.HighlightIndex == index) bits |= STATE_SYSTEM_FOCUSED | STATE_SYSTEM_HOTTRACKED;
            if (!Shown(window, index)) bits |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        }
        state->vt = VT_I4;
        state->lVal = bits;
        return S_OK;
    });
}

HRESULT TQxMenuAccessibleObject::get_accHelp(VARIANT child, BSTR* help) noexcept {
    if (!help) return E_POINTER;
    *help = nullptr;
    return CallOn(child, [](TQxMenuWindow&, TQxMenu&, int) { return S_FALSE; });
}

HRESULT TQxMenuAccessibleObject::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) noexcept {
    if (!file || !topic) return E_POINTER;
    *file = nullptr;
    *topic = 0;
    return CallOn(child, [](TQxMenuWindow&, TQxMenu&, int) { return DISP_E_MEMBERNOTFOUND; });
}

// Entries are chosen by their first letters, not by mnemonics: there is no key to name.
HRESULT TQxMenuAccessibleObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) noexcept {
    if (!shortcut) return E_POINTER;
    *shortcut = nullptr;
    return CallOn(child, [](TQxMenuWindow&, TQxMenu&, int) { return S_FALSE; });
}

// The highlighted entry; the popup itself while it has the keyboard and no entry is lit.
HRESULT TQxMenuAccessibleObject::get_accFocus(VARIANT* child) noexcept {
    if (!child) return E_POINTER;
    VariantInit(child);
    return Call([&](TQxMenuWindow& window, TQxMenu& menu) {
        const int highlight = window.Navigation.HighlightIndex;
        if (IsEntryIndex(menu, highlight)) {
            SetChild(*child, highlight);
            return S_OK;
        }
        if (GetFocus() != window.Handle()) return S_FALSE;
        SetChild(*child, kSelf);
        return S_OK;
    });
}

HRESULT TQxMenuAccessibleObject::get_accSelection(VARIANT* children) noexcept {
    if (!children) return E_POINTER;
    VariantInit(children);
    return Call([](TQxMenuWindow&, TQxMenu&) { return S_FALSE; });
}

HRESULT TQxMenuAccessibleObject::get_accDefaultAction(VARIANT child, BSTR* action) noexcept {
    if (!action) return E_POINTER;
    *action = nullptr;
    return CallOn(child, [&](TQxMenuWindow&, TQxMenu& menu, int index) {
        if (index == kSelf) return S_FALSE;
        const TQxMenuItem& entry = *menu.Items(index);
        if (entry.Kind == KindSeparator) return S_FALSE;
        return GiveText(QxText(entry.OpensMenu() ? QX_TEXT_ACTION_OPEN : QX_TEXT_ACTION_EXECUTE), action);
    });
}

HRESULT TQxMenuAccessibleObject::accSelect(long, VARIANT child) noexcept {
    return CallOn(child, [](TQxMenuWindow&, TQxMenu&, int) { return DISP_E_MEMBERNOTFOUND; });
}

HRESULT TQxMenuAccessibleObject::accLocation(long* left, long* top, long* width, long* height, VARIANT child) noexcept {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    return CallOn(child, [&](TQxMenuWindow& window, TQxMenu&, int index) {
        RECT r{};
        if (index == kSelf) {
            if (!GetWindowRect(window.Handle(), &r)) return HRESULT_FROM_WIN32(GetLastError());
        } else {
            r = RowRect(window, index);
        }
        *left = r.left;
        *top = r.top;
        *width = Clamped(int64_t{r.right} - r.left);
        *height = Clamped(int64_t{r.bottom} - r.top);
        return S_OK;
    });
}

// Entries follow one another down the popup; the popup's own neighbours are the system's.
HRESULT TQxMenuAccessibleObject::accNavigate(long direction, VARIANT start, VARIANT* end) noexcept {
    if (!end) return E_POINTER;
    VariantInit(end);
    return CallOn(start, [&](TQxMenuWindow&, TQxMenu& menu, int index) {
        int target = kSelf;
        switch (direction) {
        case NAVDIR_FIRSTCHILD:
        case NAVDIR_LASTCHILD:
            if (index != kSelf) return E_INVALIDARG;
            target = direction == NAVDIR_FIRSTCHILD ? 0 : menu.ItemCount() - 1;
            break;
        case NAVDIR_NEXT:
        case NAVDIR_DOWN:
            if (index == kSelf) return S_FALSE;
            target = index + 1;
            break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_UP:
            if (index == kSelf) return S_FALSE;
            target = index - 1;
            break;
        case NAVDIR_LEFT:
        case NAVDIR_RIGHT:
            return S_FALSE;
        default:
            return E_INVALIDARG;
        }
        if (!IsEntryIndex(menu, target)) return S_FALSE;
        SetChild(*end, target);
        return S_OK;
    });
}

// What a click at the point would hit: an entry (or a separator's row) among the rows shown,
// the popup itself for its margins and scroll rows, nothing outside the window.
HRESULT TQxMenuAccessibleObject::accHitTest(long left, long top, VARIANT* child) noexcept {
    if (!child) return E_POINTER;
    VariantInit(child);
    return Call([&](TQxMenuWindow& window, TQxMenu& menu) {
        RECT windowRect{};
        POINT point{left, top};
        if (!GetWindowRect(window.Handle(), &windowRect) || !PtInRect(&windowRect, point)) return S_FALSE;
        POINT inClient = point;
        ScreenToClient(window.Handle(), &inClient);
        int hit = window.Engine().HitTest(inClient.x, inClient.y, menu, window.View);
        if (!IsEntryIndex(menu, hit)) {
            hit = kSelf;
            for (int i = std::max(window.View.FirstVisible, 0); i < menu.ItemCount(); ++i) {
                if (menu.Items(i)->Kind != KindSeparator || !Shown(window, i)) continue;
                RECT row = RowRect(window, i);
                if (PtInRect(&row, point)) hit = i;
            }
        }
        SetChild(*child, hit);
        return S_OK;
    });
}

// A click on the entry's row: the window may open a submenu or ask the menu root for the
// launch, which is carried out once this call has returned.
HRESULT TQxMenuAccessibleObject::accDoDefaultAction(VARIANT child) noexcept {
    // The caller's reference keeps the object; an error box below may close the window.
    return CallOn(child, [&](TQxMenuWindow& window, TQxMenu& menu, int index) {
        if (index == kSelf || !menu.Items(index)->Selectable()) return DISP_E_MEMBERNOTFOUND;
        try {
            ScrollIntoView(window, index);
            RECT row = RowRect(window, index);
            POINT middle{static_cast<LONG>((int64_t{row.left} + row.right) / 2),
                         static_cast<LONG>((int64_t{row.top} + row.bottom) / 2)};
            ScreenToClient(window.Handle(), &middle);
            window.Click(middle.x, middle.y, 0, false);
            return S_OK;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& error) {
            // Told as a click's failure is told.
            QxShowError(error.what());
            return E_FAIL;
        }
    });
}

HRESULT TQxMenuAccessibleObject::put_accName(VARIANT, BSTR) noexcept {
    return Call([](TQxMenuWindow&, TQxMenu&) { return DISP_E_MEMBERNOTFOUND; });
}

HRESULT TQxMenuAccessibleObject::put_accValue(VARIANT, BSTR) noexcept {
    return Call([](TQxMenuWindow&, TQxMenu&) { return DISP_E_MEMBERNOTFOUND; });
}

// ---- TQxMenuAccessibility ----

TQxMenuAccessibility::TQxMenuAccessibility(TQxMenuWindow& window) noexcept : window_(window) {}

TQxMenuAccessibility::~TQxMenuAccessibility() { Disconnect(); }

bool TQxMenuAccessibility::Answer(TQxMessage& m) {
    // The id arrives in the low 32 bits, sign-extended on some systems and not on others.
    if (closed_ || static_cast<LONG>(static_cast<DWORD>(m.LParam)) != OBJID_CLIENT) return false;
    if (!apartment_) apartment_.emplace();
    if (apartment_->Refused()) {
        apartment_.reset();
        return false;
    }
    if (!object_) object_ = qx::TComPtr<TQxMenuAccessibleObject>(new TQxMenuAccessibleObject(window_));
    m.Result = LresultFromObject(__uuidof(IAccessible), m.WParam, static_cast<IAccessible*>(object_.Get()));
    return true;
}

void TQxMenuAccessibility::Opened(bool firstOfCascade) const {
    if (firstOfCascade) NotifyWinEvent(EVENT_SYSTEM_MENUSTART, window_.Handle(), OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, window_.Handle(), OBJID_CLIENT, CHILDID_SELF);
}

// A reader's hook in this process may still read the window while it hears the events.
void TQxMenuAccessibility::Closed(bool firstOfCascade) {
    NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPEND, window_.Handle(), OBJID_CLIENT, CHILDID_SELF);
    if (firstOfCascade) NotifyWinEvent(EVENT_SYSTEM_MENUEND, window_.Handle(), OBJID_CLIENT, CHILDID_SELF);
    closed_ = true;
    Disconnect();
}

void TQxMenuAccessibility::Highlighted(int hit) const {
    if (hit >= 0) NotifyWinEvent(EVENT_OBJECT_FOCUS, window_.Handle(), OBJID_CLIENT, hit + 1);
}

void TQxMenuAccessibility::Disconnect() noexcept {
    DisconnectObject();
    apartment_.reset();
}

void TQxMenuAccessibility::DisconnectObject() noexcept {
    if (!object_) return;
    object_->Disconnect();
    // Other processes' references go now; their calls fail in COM from here on.
    CoDisconnectObject(static_cast<IAccessible*>(object_.Get()), 0);
    // A reader in this process that still holds the object calls into this module's code
    // later, also to release it: the module stays loaded for the rest of the process.
    if (object_->HeldElsewhere()) {
        HMODULE self = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&Clamped), &self);
    }
    object_.Reset();
}

#pragma once
// What screen readers read of a menu window (Active Accessibility, which UI Automation
// clients read through its proxy): the window's client object is a menu popup whose children
// are its entries as the window shows them, and the window tells the events readers follow
// as the cascade opens, the highlight moves and the windows close.
//
// The object is a COM object handed to other processes; it can outlive its window. The
// window cuts it off as it goes: from then on every call answers RPC_E_DISCONNECTED and the
// object holds nothing of the window.
#include "QxComApartment.h"
#include "QxComPtr.h"
#include "QxWindow.h"

#include <windows.h>
#include <oleacc.h>

#include <optional>

class TQxMenuWindow;
class TQxMenuAccessibleObject;

class TQxMenuAccessibility {
public:
    explicit TQxMenuAccessibility(TQxMenuWindow& window) noexcept;
    // Disconnects, for a window that goes without Closed (one whose construction failed).
    ~TQxMenuAccessibility();
    TQxMenuAccessibility(const TQxMenuAccessibility&) = delete;
    TQxMenuAccessibility& operator=(const TQxMenuAccessibility&) = delete;

    // WM_GETOBJECT: the client object (made at the first request) for OBJID_CLIENT; false
    // for any other object, which the system answers, and for every object once Closed.
    // The object is handed out from an apartment-threaded COM on the window's thread, which
    // it keeps until the object is disconnected, so that readers' calls arrive on that
    // thread; on a thread in the multi-threaded apartment it is not handed out (false).
    bool Answer(TQxMessage& message);
    // The window shows its first frame: the cascade begins with the first window.
    void Opened(bool firstOfCascade) const;
    // The window goes: its popup ends (and the cascade with the first window); every call on
    // the object is refused from now on.
    void Closed(bool firstOfCascade);
    // The highlight moved to this hit code: an entry takes the focus, a scroll row or nothing
    // tells nothing.
    void Highlighted(int hit) const;

private:
    void Disconnect() noexcept;
    void DisconnectObject() noexcept;

    TQxMenuWindow& window_;
    std::optional<qx::TComApartment> apartment_;  // while the object is handed out
    qx::TComPtr<TQxMenuAccessibleObject> object_;
    bool closed_ = false;
};

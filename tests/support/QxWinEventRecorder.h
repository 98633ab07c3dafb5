#pragma once
// The events screen readers follow, as a reader hears them: while a recorder lives, a WinEvent
// hook on this process keeps every event it listens for, in order. The hook runs in context,
// as the event is raised: Wine 8 drops an out-of-context event whose window is destroyed
// before the event reaches the hooking thread's message loop (a popup's end, for one).
#include <windows.h>

#include <string>
#include <vector>

namespace qxtest {

class WinEventRecorder {
public:
    struct Event {
        DWORD event = 0;
        HWND window = nullptr;
        LONG object = 0;
        LONG child = 0;
        bool operator==(const Event& other) const {
            return event == other.event && window == other.window && object == other.object && child == other.child;
        }
    };

    // These events (EVENT_* numbers), of this process only.
    explicit WinEventRecorder(const std::vector<DWORD>& events);
    ~WinEventRecorder();
    WinEventRecorder(const WinEventRecorder&) = delete;
    WinEventRecorder& operator=(const WinEventRecorder&) = delete;

    bool Hooked() const { return !hooks_.empty() && hooks_.back() != nullptr; }
    const std::vector<Event>& Events() const { return events_; }
    void Clear() { events_.clear(); }

private:
    static void CALLBACK Record(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                DWORD time) noexcept;

    WinEventRecorder* outer_;
    std::vector<Event> events_;
    std::vector<HWINEVENTHOOK> hooks_;
};

// "MENUPOPUPSTART 0x1234 client 3": one event as a failing test shows it.
std::string Describe(const WinEventRecorder::Event& event);

}  // namespace qxtest

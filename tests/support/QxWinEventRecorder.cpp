/*
 * Records WinEvents raised in this process for tests. Each recorder installs one in-context hook
 * per event number and makes itself the current recorder, remembering whichever recorder was
 * current before it. The shared callback appends each event to the recorder current at that
 * moment, so a nested recorder takes events away from its outer one until it ends. Describe turns
 * one recorded event into text for a failing test's message.
 */
#include "QxWinEventRecorder.h"

#include <cstdio>

namespace qxtest {

namespace {

// The innermost live recorder, and the only one Record adds to. Each recorder restores the one it
// replaced when it ends, so recorders must end in the reverse order they began.
WinEventRecorder* Current = nullptr;

const char* EventName(DWORD event) {
    switch (event) {
    case EVENT_SYSTEM_MENUSTART: return "MENUSTART";
    case EVENT_SYSTEM_MENUEND: return "MENUEND";
    case EVENT_SYSTEM_MENUPOPUPSTART: return "MENUPOPUPSTART";
    case EVENT_SYSTEM_MENUPOPUPEND: return "MENUPOPUPEND";
    case EVENT_OBJECT_FOCUS: return "FOCUS";
    default: return "EVENT";
    }
}

}  // namespace

WinEventRecorder::WinEventRecorder(const std::vector<DWORD>& events) : outer_(Current) {
    Current = this;
    for (DWORD event : events) {
        hooks_.push_back(SetWinEventHook(event, event, GetModuleHandleW(nullptr), &Record, GetCurrentProcessId(), 0,
                                         WINEVENT_INCONTEXT));
        // Stops at the first hook the system refuses and leaves that null handle as the last
        // entry, which is what Hooked() checks.
        if (!hooks_.back()) break;
    }
}

WinEventRecorder::~WinEventRecorder() {
    for (HWINEVENTHOOK hook : hooks_)
        if (hook) UnhookWinEvent(hook);
    Current = outer_;
}

void CALLBACK WinEventRecorder::Record(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                                       DWORD) noexcept {
    if (!Current) return;
    try {
        Current->events_.push_back(Event{event, window, object, child});
    } catch (...) {
        // A test that runs out of memory fails on its own; the hook must not unwind.
    }
}

std::string Describe(const WinEventRecorder::Event& event) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %p %ld %ld", EventName(event.event), static_cast<void*>(event.window),
                  static_cast<long>(event.object), static_cast<long>(event.child));
    return text;
}

}  // namespace qxtest

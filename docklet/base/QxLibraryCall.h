#pragma once
// The calls into the docklet under way on the dock's thread: an export the dock called, or a
// message for one of the docklet's windows. Many calls run a message loop of their own (a
// dialog, the shell starting a program, a message box), inside which the dock calls in again
// and may destroy the last icon. What every call may return into (the menu root and its
// windows, GDI+) is therefore released only once the outermost call is done: the work that
// releases it runs when no call is under way.
class TQxLibraryCall {
public:
    TQxLibraryCall() noexcept;
    // The outermost call runs the idle work as it ends.
    ~TQxLibraryCall();
    TQxLibraryCall(const TQxLibraryCall&) = delete;
    TQxLibraryCall& operator=(const TQxLibraryCall&) = delete;
};

// Whether a call is under way on this thread; the idle work itself does not count, the calls
// it makes do.
bool QxLibraryCallUnderWay() noexcept;

using TQxIdleWork = void (*)() noexcept;

// The work done each time the outermost call ends (none: nothing); the library sets it once.
void QxSetIdleWork(TQxIdleWork work) noexcept;

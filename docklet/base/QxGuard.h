#pragma once
// The guard around every export the host calls: it counts as a call into the docklet, and
// whatever error the body raises is shown to the user in the docklet's error box and the
// caller gets the neutral result.
#include "QxErrorBox.h"
#include "QxGuarded.h"
#include "QxLibraryCall.h"

template <typename TResult, typename TBody>
TResult QxGuarded(TResult neutral, TBody body) noexcept {
    TQxLibraryCall call;
    return qx::Guarded(neutral, body, [](const char* message) { QxShowError(message); });
}

template <typename TBody>
void QxGuarded(TBody body) noexcept {
    TQxLibraryCall call;
    qx::GuardedCall(body, [](const char* message) { QxShowError(message); });
}

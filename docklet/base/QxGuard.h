#pragma once
// The guard around every function the host or the system calls into the docklet: whatever
// error the body raises is shown to the user in the docklet's error box and the caller gets
// the neutral result.
#include "QxErrorBox.h"
#include "QxGuarded.h"

template <typename TResult, typename TBody>
TResult QxGuarded(TResult neutral, TBody body) noexcept {
    return qx::Guarded(neutral, body, [](const char* message) { QxShowError(message); });
}

template <typename TBody>
void QxGuarded(TBody body) noexcept {
    qx::GuardedCall(body, [](const char* message) { QxShowError(message); });
}

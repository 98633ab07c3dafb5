#pragma once
// The guard around every function the host or the system calls into the docklet: nothing may
// unwind into their frames (on i686 an exception reaching a foreign frame ends the process).
#include "QxErrorBox.h"

#include <exception>

// Runs a body: whatever error it raises is shown to the user and the caller gets the neutral
// result.
template <typename TResult, typename TBody>
TResult QxGuarded(TResult neutral, TBody body) noexcept {
    try {
        return body();
    } catch (const std::exception& error) {
        QxShowError(error.what());
    } catch (...) {
        QxShowError("Unknown error");
    }
    return neutral;
}

template <typename TBody>
void QxGuarded(TBody body) noexcept {
    QxGuarded(0, [&body] {
        body();
        return 0;
    });
}

#pragma once
// What the system or the docklet calls back into a test program (hooks, enumerations, the
// dock functions a test program exports) runs through this guard: an exception fails the
// running test instead of unwinding into a foreign frame, which ends the process on i686.
#include "QxGuarded.h"

#include <gtest/gtest.h>

namespace qxtest {

inline void ReportCallbackFailure(const char* error) { ADD_FAILURE() << "exception in a callback: " << error; }

template <typename TResult, typename TBody>
TResult Guarded(TResult fallback, TBody&& body) noexcept {
    return qx::Guarded(fallback, body, ReportCallbackFailure);
}

template <typename TBody>
void Guarded(TBody&& body) noexcept {
    qx::GuardedCall(body, ReportCallbackFailure);
}

}  // namespace qxtest

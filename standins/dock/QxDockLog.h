#pragma once
// The dock's log: one UTF-8 line per event on its standard output (scripted runs and tests
// read it; an interactive dock started without one writes nowhere).
#include "QxGuarded.h"

#include <string>

namespace qxdock {

void Log(const std::string& line);

// A failure of what Windows or a docklet called into the dock, as the log tells it.
inline void LogFailure(const char* error) { Log(std::string("error: ") + error); }

// Runs what Windows or a docklet calls into the dock (window procedures, hooks, timers,
// enumerations, the exported dock functions): a failure is logged and the caller gets
// `fallback`.
template <typename TResult, typename TBody>
TResult Guarded(TResult fallback, TBody&& body) noexcept {
    return qx::Guarded(fallback, body, LogFailure);
}

template <typename TBody>
void Guarded(TBody&& body) noexcept {
    qx::GuardedCall(body, LogFailure);
}

}  // namespace qxdock

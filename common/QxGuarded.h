#pragma once
// The guard for code that Windows or a host calls: window procedures, hooks, timer and
// enumeration callbacks, exports. Nothing may unwind into their frames: on i686 an exception
// that reaches a foreign frame ends the process. The caller chooses the answer that stands in
// for a failed body and how the failure is told.
#include <exception>

namespace qx {

// What a report hears of an error that has no text of its own. A reporter that speaks to
// users recognises it by its address and says it in their words.
inline constexpr char kUnknownError[] = "Unknown error";

// Runs a body and returns its result; when it throws, `report` hears the error's text
// (kUnknownError when it has none) and the caller gets `fallback`.
template <typename TResult, typename TBody, typename TReport>
TResult Guarded(TResult fallback, TBody&& body, TReport&& report) noexcept {
    try {
        return body();
    } catch (const std::exception& error) {
        try {
            report(error.what());
        } catch (...) {
            // The report failed too: the fallback is all that is left to give.
        }
    } catch (...) {
        try {
            report(kUnknownError);
        } catch (...) {
        }
    }
    return fallback;
}

// The same for a body without a result.
template <typename TBody, typename TReport>
void GuardedCall(TBody&& body, TReport&& report) noexcept {
    Guarded(
        0,
        [&body] {
            body();
            return 0;
        },
        report);
}

// The same, telling nobody: for callbacks whose caller learns of the failure from the fallback.
template <typename TResult, typename TBody>
TResult Guarded(TResult fallback, TBody&& body) noexcept {
    return Guarded(fallback, body, [](const char*) {});
}

}  // namespace qx

#include "QxLibraryCall.h"

namespace {

// The dock calls in on its user-interface thread only; a thread of its own that called in
// would have calls of its own, not nested in the dock's.
thread_local int CallDepth = 0;
thread_local bool InIdleWork = false;
TQxIdleWork IdleWork = nullptr;

}  // namespace

TQxLibraryCall::TQxLibraryCall() noexcept { ++CallDepth; }

TQxLibraryCall::~TQxLibraryCall() {
    if (--CallDepth > 0 || IdleWork == nullptr) return;
    // The idle work may itself make calls (destroying a window sends it messages): they are
    // nested in this one and must not start the work again.
    ++CallDepth;
    InIdleWork = true;
    IdleWork();
    InIdleWork = false;
    --CallDepth;
}

bool QxLibraryCallUnderWay() noexcept { return CallDepth > (InIdleWork ? 1 : 0); }

void QxSetIdleWork(TQxIdleWork work) noexcept { IdleWork = work; }

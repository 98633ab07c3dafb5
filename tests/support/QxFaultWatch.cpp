/*
 * Counts processor faults through a vectored exception handler placed first in the chain. The
 * handler records the address of the first fault and always continues the search, so each fault is
 * then handled as it would be without a watch. Only one watch is active: construction replaces the
 * active pointer and destruction clears it.
 */
#include "QxFaultWatch.h"

namespace qxtest {

namespace {

FaultWatch* ActiveWatch = nullptr;

bool IsProcessorFault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_IN_PAGE_ERROR:
    case STATUS_HEAP_CORRUPTION:
        return true;
    default:
        return false;
    }
}

}  // namespace

FaultWatch::FaultWatch() {
    ActiveWatch = this;
    handler_ = AddVectoredExceptionHandler(1, &FaultWatch::Handler);
}

FaultWatch::~FaultWatch() {
    if (handler_) RemoveVectoredExceptionHandler(handler_);
    ActiveWatch = nullptr;
}

LONG CALLBACK FaultWatch::Handler(EXCEPTION_POINTERS* exception) noexcept {
    FaultWatch* watch = ActiveWatch;
    // Other codes, such as C++ exceptions or breakpoints, pass through uncounted.
    if (watch && IsProcessorFault(exception->ExceptionRecord->ExceptionCode)) {
        if (watch->faults_.fetch_add(1) == 0) watch->firstAddress_ = exception->ExceptionRecord->ExceptionAddress;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace qxtest

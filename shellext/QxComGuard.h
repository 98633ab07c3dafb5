#pragma once
// Every COM method and export runs its body through GuardedCall: an exception must never
// reach the caller's frame (on i686 that is std::terminate, inside Explorer).
#include <windows.h>

#include <new>

namespace qxshell {

template <typename Body>
HRESULT GuardedCall(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace qxshell

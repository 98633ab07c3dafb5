#pragma once
// COM for the calling thread while one call needs it: the dock and the shell call us on
// threads we do not own, with COM in whatever state their code left it.
#include <windows.h>
#include <objbase.h>

namespace qx {

// An apartment-threaded COM on this thread while it lives: made when the thread has none,
// only counted when it has one, undone at the end either way. A thread in the
// multi-threaded apartment keeps that one, and the apartment is refused.
class TComApartment {
public:
    TComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~TComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;

    // The thread is in the multi-threaded apartment (or COM could not start at all).
    bool Refused() const { return FAILED(result_); }

private:
    HRESULT result_;
};

}  // namespace qx

#pragma once
// Faults of the processor (a read of freed memory that Wine's heap checking filled, a call
// through a dead object) raised while a watch lives. The system swallows such a fault when it
// happens in a window procedure on 64-bit Windows and under Wine, so a test that only looks
// at results could pass by luck; a watch sees every fault first.
#include <windows.h>

#include <atomic>

namespace qxtest {

class FaultWatch {
public:
    FaultWatch();
    ~FaultWatch();
    FaultWatch(const FaultWatch&) = delete;
    FaultWatch& operator=(const FaultWatch&) = delete;

    // The faults seen since the watch began, and the address of the first.
    long Faults() const { return faults_.load(); }
    void* FirstAddress() const { return firstAddress_; }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* exception) noexcept;

    void* handler_ = nullptr;
    std::atomic<long> faults_{0};
    void* firstAddress_ = nullptr;
};

}  // namespace qxtest

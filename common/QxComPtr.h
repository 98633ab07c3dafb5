#pragma once
// A counted COM reference: each owner holds one reference and releases it once.
#include <windows.h>
#include <unknwn.h>

#include <utility>

namespace qx {

template <typename Interface>
class TComPtr {
public:
    TComPtr() = default;
    TComPtr(Interface* pointer) : pointer_(pointer) {  // NOLINT: adds a reference of its own
        if (pointer_) pointer_->AddRef();
    }
    TComPtr(const TComPtr& other) : TComPtr(other.pointer_) {}
    TComPtr(TComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ~TComPtr() { Reset(); }
    TComPtr& operator=(TComPtr other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }

    Interface* Get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    void Reset() {
        if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
    }
    // For functions that hand out a reference through an out parameter.
    Interface** Put() {
        Reset();
        return &pointer_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    // Hands the reference to the caller.
    Interface* Detach() { return std::exchange(pointer_, nullptr); }

private:
    Interface* pointer_ = nullptr;
};

}  // namespace qx

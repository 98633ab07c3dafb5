#pragma once
// The process's objects as the system counts them, and the COM apartment tests run in.
#include <windows.h>
#include <objbase.h>

#include <cstddef>

namespace qxtest {

// The process's GDI objects: GetGuiResources where it answers (Windows); under Wine, which
// answers 0, the used entries of the process's GDI handle table.
size_t GdiObjectCount();
// The count's positive control: one bitmap made counts one more, deleted counts as before.
// A leak test whose counter fails this compares numbers that mean nothing.
bool GdiObjectCountIsLive();
// The process's USER objects: GetGuiResources where it answers; under Wine the menus found by
// probing every handle value with IsMenu, plus the process's windows.
size_t UserObjectCount();
// The threads the process runs now.
size_t ThreadCount();

// The COM apartment the calling thread is in, found by asking for the multi-threaded one
// (and undoing what that asked), which every COM answers the same way.
enum class ThreadApartment { None, SingleThreaded, MultiThreaded };
ThreadApartment ApartmentOfThisThread();

// Whether the program runs under Wine, whose system lacks what a check names (access lists).
bool RunningUnderWine();

// A single-threaded COM apartment for the calling thread, for the test's scope.
class ComApartment {
public:
    ComApartment() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (initialized_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

}  // namespace qxtest

#pragma once
// Holds a slim reader/writer lock exclusively for its own life: the state the folder threads
// share with the dock's thread is touched only under it.
#include <windows.h>

class TQxExclusiveLock {
public:
    explicit TQxExclusiveLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~TQxExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }
    TQxExclusiveLock(const TQxExclusiveLock&) = delete;
    TQxExclusiveLock& operator=(const TQxExclusiveLock&) = delete;

private:
    SRWLOCK& lock_;
};

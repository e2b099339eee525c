#pragma once

#include <atomic>

// A fault that tests lay on the lock an UpdateLock takes, as a process out of descriptors or
// memory, or a file system that refuses a lock, gives it: while error is not zero, each open the
// lock makes fails with that error (or, with atLock, each lock asked of an opened folder does).
// Zero in the product.
struct UpdateLockFault
{
    static std::atomic<int> error;
    static std::atomic<bool> atLock;
};

#pragma once

#include <cstddef>
#include <vector>

// What one thread did while it was counting: memory it asked for, mutexes it locked and the
// system calls a real-time thread must not make (writes and reads, which is how a posted message
// wakes the message thread, sleeps, yields and condition-variable wake-ups).
//
// The counting program replaces malloc, calloc, realloc and memalign (every operator new ends in
// one of them) and the pthread and system-call entry points above with versions that count on a
// thread while it counts and hand on to the C library's own.
namespace counters
{
struct Counts
{
    std::size_t allocations = 0;
    std::size_t locks = 0;
    std::size_t systemCalls = 0;
};

// The calling thread counts from now until stop().
void start() noexcept;
void stop() noexcept;

// Everything counted on any thread since the last reset.
Counts counted() noexcept;
// The mutexes locked while counting, one entry per lock (the first 65536).
std::vector<const void*> lockedMutexes();
void reset() noexcept;
} // namespace counters

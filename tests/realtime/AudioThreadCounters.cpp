/*
 * Counts, on each thread that has called counters::start, its calls to malloc and its relatives,
 * to the listed mutex and rwlock lock functions, and to the listed wake, I/O, poll and sleep
 * functions, by defining those functions here so that each bumps a counter and then forwards. The
 * allocation functions forward to the C library's exported __libc_ entry points; the others reach
 * the next definition through dlsym, cached in one atomic slot each. A thread-local flag decides
 * whether a call counts, while the totals and the recorded mutex addresses are shared by all
 * threads. The order is start, the code under test, stop, then counted or lockedMutexes, with
 * reset clearing the totals between runs.
 */
#include "AudioThreadCounters.h"

#include <array>
#include <atomic>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

// The C library's own allocator, under the names it exports for programs that replace malloc.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);

namespace
{
// Per thread: calls made on threads that never called start pass through uncounted, even while
// another thread counts.
thread_local bool counting = false;

// Totals summed over every counting thread; relaxed increments suffice because only the sums are
// read, after the counting stops.
std::atomic<std::size_t> allocations { 0 }, locks { 0 }, systemCalls { 0 };

constexpr std::size_t maxRecorded = 65536;
// A fixed array rather than a growing container, so recording a lock never allocates, which would
// itself be counted.
std::array<std::atomic<const void*>, maxRecorded> recorded {};
std::atomic<std::size_t> recordedCount { 0 };

void countAllocation() noexcept
{
    if (counting)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void countSystemCall() noexcept
{
    if (counting)
        systemCalls.fetch_add (1, std::memory_order_relaxed);
}

void countLock (const void* mutex) noexcept
{
    if (! counting)
        return;
    locks.fetch_add (1, std::memory_order_relaxed);
    // Past 65536 locks the lock total keeps rising but no further address is kept, so
    // lockedMutexes returns at most the first 65536.
    const auto i = recordedCount.fetch_add (1, std::memory_order_relaxed);
    if (i < maxRecorded)
        recorded[i].store (mutex, std::memory_order_relaxed);
}

// The next definition of a symbol after this program's (the C library's), looked up on first use
// without a static guard: the look-up may lock, and a lock comes back here.
template <typename Function>
Function next (std::atomic<void*>& slot, const char* name) noexcept
{
    void* f = slot.load (std::memory_order_acquire);
    // Two threads racing here both call dlsym and both store the same result, so no guard is
    // needed.
    if (f == nullptr)
    {
        f = dlsym (RTLD_NEXT, name);
        slot.store (f, std::memory_order_release);
    }
    return reinterpret_cast<Function> (f);
}

// One slot per original, constant-initialised (no static guard).
#define ORIGINAL(function) next<decltype (&::function)> (original_##function, #function)
#define ORIGINAL_SLOT(function) std::atomic<void*> original_##function { nullptr };
ORIGINAL_SLOT (pthread_mutex_lock)
ORIGINAL_SLOT (pthread_mutex_trylock)
ORIGINAL_SLOT (pthread_rwlock_rdlock)
ORIGINAL_SLOT (pthread_rwlock_wrlock)
ORIGINAL_SLOT (pthread_cond_signal)
ORIGINAL_SLOT (pthread_cond_broadcast)
ORIGINAL_SLOT (sem_post)
ORIGINAL_SLOT (write)
ORIGINAL_SLOT (writev)
ORIGINAL_SLOT (read)
ORIGINAL_SLOT (send)
ORIGINAL_SLOT (sendmsg)
ORIGINAL_SLOT (poll)
ORIGINAL_SLOT (nanosleep)
ORIGINAL_SLOT (clock_nanosleep)
ORIGINAL_SLOT (sched_yield)

// Looks every original up before a thread counts, so that no look-up is counted.
void resolveAll() noexcept
{
    (void) ORIGINAL (pthread_mutex_lock);
    (void) ORIGINAL (pthread_mutex_trylock);
    (void) ORIGINAL (pthread_rwlock_rdlock);
    (void) ORIGINAL (pthread_rwlock_wrlock);
    (void) ORIGINAL (pthread_cond_signal);
    (void) ORIGINAL (pthread_cond_broadcast);
    (void) ORIGINAL (sem_post);
    (void) ORIGINAL (write);
    (void) ORIGINAL (writev);
    (void) ORIGINAL (read);
    (void) ORIGINAL (send);
    (void) ORIGINAL (sendmsg);
    (void) ORIGINAL (poll);
    (void) ORIGINAL (nanosleep);
    (void) ORIGINAL (clock_nanosleep);
    (void) ORIGINAL (sched_yield);
}
} // namespace

namespace counters
{
void start() noexcept
{
    // Resolving first keeps whatever dlsym locks or allocates on this thread out of the counts.
    resolveAll();
    counting = true;
}

void stop() noexcept
{
    counting = false;
}

Counts counted() noexcept
{
    return { allocations.load(), locks.load(), systemCalls.load() };
}

std::vector<const void*> lockedMutexes()
{
    std::vector<const void*> result;
    // recordedCount can run past the array's end, so at most maxRecorded entries are read.
    const auto n = std::min (recordedCount.load(), maxRecorded);
    for (std::size_t i = 0; i < n; ++i)
        result.push_back (recorded[i].load());
    return result;
}

// Leaves each thread's counting flag alone; old addresses stay in the array but are overwritten
// before lockedMutexes reads them again.
void reset() noexcept
{
    allocations = 0;
    locks = 0;
    systemCalls = 0;
    recordedCount = 0;
}
} // namespace counters

extern "C"
{
    void* malloc (std::size_t n)
    {
        countAllocation();
        // Forwarding to the exported allocator, not through dlsym, keeps allocation from depending
        // on a look-up that may itself call into these functions.
        return __libc_malloc (n);
    }

    void* calloc (std::size_t count, std::size_t n)
    {
        countAllocation();
        return __libc_calloc (count, n);
    }

    void* realloc (void* p, std::size_t n)
    {
        countAllocation();
        return __libc_realloc (p, n);
    }

    void* memalign (std::size_t alignment, std::size_t n)
    {
        countAllocation();
        return __libc_memalign (alignment, n);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t n)
    {
        countAllocation();
        // Counted once here, not again inside memalign, because the call goes straight to the C
        // library.
        return __libc_memalign (alignment, n);
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t n)
    {
        countAllocation();
        void* p = __libc_memalign (alignment, n);
        if (p == nullptr)
            return 12; // ENOMEM
        *out = p;
        return 0;
    }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        // The mutex is recorded before the original call, so a lock that then blocks or fails
        // still counts.
        countLock (m);
        return ORIGINAL (pthread_mutex_lock) (m);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        countLock (m);
        // A trylock counts as a lock taken even when it returns busy.
        return ORIGINAL (pthread_mutex_trylock) (m);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        countLock (l);
        return ORIGINAL (pthread_rwlock_rdlock) (l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        countLock (l);
        return ORIGINAL (pthread_rwlock_wrlock) (l);
    }

    int pthread_cond_signal (pthread_cond_t* c)
    {
        // Signals, broadcasts and semaphore posts count as system calls rather than locks, since a
        // waiting thread may have to be woken through the kernel.
        countSystemCall();
        return ORIGINAL (pthread_cond_signal) (c);
    }

    int pthread_cond_broadcast (pthread_cond_t* c)
    {
        countSystemCall();
        return ORIGINAL (pthread_cond_broadcast) (c);
    }

    int sem_post (sem_t* s)
    {
        countSystemCall();
        return ORIGINAL (sem_post) (s);
    }

    ssize_t write (int fd, const void* data, std::size_t n)
    {
        countSystemCall();
        return ORIGINAL (write) (fd, data, n);
    }

    ssize_t writev (int fd, const struct iovec* v, int count)
    {
        countSystemCall();
        return ORIGINAL (writev) (fd, v, count);
    }

    ssize_t read (int fd, void* data, std::size_t n)
    {
        countSystemCall();
        return ORIGINAL (read) (fd, data, n);
    }

    ssize_t send (int fd, const void* data, std::size_t n, int flags)
    {
        countSystemCall();
        return ORIGINAL (send) (fd, data, n, flags);
    }

    ssize_t sendmsg (int fd, const struct msghdr* message, int flags)
    {
        countSystemCall();
        return ORIGINAL (sendmsg) (fd, message, flags);
    }

    int poll (struct pollfd* fds, nfds_t n, int timeout)
    {
        countSystemCall();
        return ORIGINAL (poll) (fds, n, timeout);
    }

    int nanosleep (const struct timespec* duration, struct timespec* rest)
    {
        countSystemCall();
        return ORIGINAL (nanosleep) (duration, rest);
    }

    int clock_nanosleep (clockid_t clock, int flags, const struct timespec* duration, struct timespec* rest)
    {
        countSystemCall();
        return ORIGINAL (clock_nanosleep) (clock, flags, duration, rest);
    }

    int sched_yield()
    {
        countSystemCall();
        return ORIGINAL (sched_yield)();
    }
}

#pragma once

// Ends the test program when the work it watches has not come back within a deadline, far above
// what the work takes: a deadlock then fails the run at once, with the case named, instead of
// holding the whole test run until CI's own limit stops it without a word. The deadline is never
// what a case measures: a case that merely ran slowly on a loaded machine still passes.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace ostrel::test
{
class DeadlockWatchdog
{
public:
    static constexpr std::chrono::seconds deadline { 20 };

    // Watches from now until destruction.
    explicit DeadlockWatchdog (std::string watchedWork) : work (std::move (watchedWork)), watcher ([this] { watch(); })
    {
    }

    ~DeadlockWatchdog()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            returned = true;
        }
        wake.notify_all();
        watcher.join();
    }

    DeadlockWatchdog (const DeadlockWatchdog&) = delete;
    DeadlockWatchdog& operator= (const DeadlockWatchdog&) = delete;

private:
    void watch()
    {
        std::unique_lock<std::mutex> guard (lock);
        if (wake.wait_for (guard, deadline, [this] { return returned; }))
            return;
        // The stuck threads cannot be unwound: the program stops here, failed. (abort leaves a core
        // for a debugger where the system keeps one.)
        std::fprintf (stderr, "\nDEADLOCK: %s did not return within %d s; the test program stops here.\n", work.c_str(),
                      static_cast<int> (deadline.count()));
        std::fflush (stderr);
        std::abort();
    }

    const std::string work;
    std::mutex lock;
    std::condition_variable wake;
    bool returned = false;
    std::thread watcher; // last: starts once the rest is made
};
} // namespace ostrel::test

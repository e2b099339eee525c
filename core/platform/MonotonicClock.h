#pragma once

#include <chrono>
#include <cstdint>

// A steady clock for time stamps: never goes backwards, unaffected by changes of the wall clock.
struct MonotonicClock
{
    static std::int64_t nowTicks() noexcept
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static constexpr std::int64_t ticksPerSecond() noexcept { return 1000000000; }
};

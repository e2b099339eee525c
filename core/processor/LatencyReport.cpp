#include "core/processor/LatencyReport.h"

namespace
{
// How often the message thread looks for a latency the audio thread changed: soon enough that a
// host hears of it within a few blocks, rarely enough to cost nothing worth measuring.
constexpr int checkMilliseconds = 10;
} // namespace

LatencyReport::LatencyReport (juce::AudioProcessor& owner, std::function<int()> latency)
    : processor (owner),
      latencyNow (std::move (latency))
{
}

void LatencyReport::update()
{
    pending.store (true);
    for (;;)
    {
        // Another report is on its way (on another thread, or on this one further out, waiting in
        // the host): it sees the request when the host returns.
        bool idle = false;
        if (! reporting.compare_exchange_strong (idle, true))
            return;

        while (pending.exchange (false))
        {
            int latency = 0;
            {
                const std::lock_guard<std::mutex> guard (lock);
                latency = latencyNow();
            }
            // Out of the lock: the host may prepare the processor again before this returns.
            if (latency != processor.getLatencySamples())
                processor.setLatencySamples (latency);
        }

        reporting.store (false);
        // A request that came after the last look but before the release found this thread
        // still reporting and left it here.
        if (! pending.load())
            return;
    }
}

void LatencyReport::updateSoon()
{
    triggerAsyncUpdate();
}

void LatencyReport::start()
{
    // The framework's timers may be started from any thread (under their own lock).
    startTimer (checkMilliseconds);
}

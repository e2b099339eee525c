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
    const std::lock_guard<std::mutex> guard (lock);
    const int latency = latencyNow();
    if (latency != processor.getLatencySamples())
        processor.setLatencySamples (latency);
}

void LatencyReport::start()
{
    // The framework's timers may be started from any thread (under their own lock).
    startTimer (checkMilliseconds);
}

#include "core/processor/LatencyReport.h"

namespace
{
// How often the message thread looks for a latency the audio thread changed: soon enough that a
// host hears of it within a few blocks, rarely enough to cost nothing worth measuring.
constexpr int checkMilliseconds = 10;

// The framework's setLatencySamples takes the value and tells the host in one call, so either the
// host would be called under the lock or the value taken outside it. The value is taken here
// instead, and the host told through the framework's own notification, which is all the setter
// adds. (An explicit instantiation may name a private member: the one way to reach it.)
struct LatencyField
{
    using Member = int juce::AudioProcessor::*;
    friend Member latencyField (LatencyField);
};

template <typename Field, typename Field::Member member>
struct FieldAccess
{
    friend typename Field::Member latencyField (Field) { return member; }
};

template struct FieldAccess<LatencyField, &juce::AudioProcessor::latencySamples>;

int& heldLatency (juce::AudioProcessor& processor)
{
    return processor.*latencyField (LatencyField {});
}
} // namespace

LatencyReport::LatencyReport (juce::AudioProcessor& owner, std::function<int()> latency)
    : processor (owner),
      latencyNow (std::move (latency))
{
}

void LatencyReport::take (int latency)
{
    auto& held = heldLatency (processor);
    if (held == latency)
        return;
    held = latency;
    hostToHear.store (true);
}

void LatencyReport::update()
{
    bool heldToldFirst = false;
    {
        const std::lock_guard<std::mutex> guard (lock);
        const int latency = latencyNow();
        heldToldFirst = hostToHear.load() && latency != heldLatency (processor);
        if (! heldToldFirst)
            take (latency);
    }
    hold (Moment::valueTaken);
    // The change waits for a later turn only if this thread told the host: otherwise the thread
    // telling it posts that turn when it is done, and the timer looks again in any case.
    if (tellHost() && heldToldFirst)
        triggerAsyncUpdate();
}

bool LatencyReport::tellHost()
{
    if (! hostToHear.load())
        return true;
    // Another thread is telling the host (or this one, further out, waiting in the host): it finds
    // the request when the host returns.
    bool idle = false;
    if (! telling.compare_exchange_strong (idle, true))
        return false;

    // The host reads the latency the processor holds when it is told, which may already be newer
    // than the one this thread took; nothing older can be there.
    if (hostToHear.exchange (false))
        processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withLatencyChanged (true));
    hold (Moment::hostTold);

    telling.store (false);
    // A request made while the host was being told found this thread telling it and was left here:
    // it goes to the message thread's next turn rather than round a loop, which a host that changes
    // the latency inside every report would never let end.
    if (hostToHear.load())
        triggerAsyncUpdate();
    return true;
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

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <mutex>

// Carries a processor's latency to the host on the message thread, where the host reads it: the
// framework posts a message for every report, which the audio thread cannot afford, so a timer
// there looks for a latency the audio thread changed (a host's automation), and changes made on
// other threads report it themselves.
//
// A host constructs and prepares the processor on threads of its own while the message thread
// runs its timers. So the timer starts only with a preparation, once the processor is whole, and
// it works the latency out and reports it under a lock that a preparation holds while it changes
// what the latency is worked out from.
class LatencyReport final : private juce::Timer
{
public:
    // latencyNow works out the latency in samples; called under the lock, never on the audio thread.
    LatencyReport (juce::AudioProcessor& owner, std::function<int()> latencyNow);

    // Any thread but the audio thread: reports the latency now when it differs from the reported one.
    void update();
    // Any thread but the audio thread: runs work with no report in between.
    template <typename Work>
    void whileChanging (Work&& work)
    {
        const std::lock_guard<std::mutex> guard (lock);
        work();
    }
    // Any thread: starts the timer (again, harmlessly).
    void start();

private:
    void timerCallback() override { update(); }

    std::mutex lock;
    juce::AudioProcessor& processor;
    std::function<int()> latencyNow;

    JUCE_DECLARE_NON_COPYABLE (LatencyReport)
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <mutex>

// Carries a processor's latency to the host on the message thread, where the host reads it: the
// framework posts a message for every report, which the audio thread cannot afford, so a timer
// there looks for a latency the audio thread changed (a host's automation), and changes made on
// other threads report it themselves.
//
// A host constructs and prepares the processor on threads of its own while the message thread
// runs its timers. So the timer starts only with a preparation, once the processor is whole, and
// the latency is worked out under a lock that a preparation holds while it changes what the
// latency is worked out from.
//
// A report calls out of the plug-in: the framework hands it straight to the host, and a host may
// deactivate and prepare the processor again before it returns, on the reporting thread or on
// another one it waits for. So no lock is held while a report calls out, and no report waits for
// another: one thread reports at a time, and a report asked for meanwhile (from inside the call
// out or from another thread) is left to that thread, which works the latency out again until no
// report is pending. The last value reported is always one worked out after the last change.
class LatencyReport final : private juce::Timer, private juce::AsyncUpdater
{
public:
    // latencyNow works out the latency in samples; called under the lock, never on the audio thread.
    LatencyReport (juce::AudioProcessor& owner, std::function<int()> latencyNow);

    // Any thread but the audio thread: reports the latency when it differs from the reported one,
    // now, or by the thread reporting already (which may be this one, further out).
    void update();
    // The message thread, inside a framework callback that holds a lock of its own (a parameter's
    // listener lock, the parameter state's lock during a preset load or an undo): reports once the
    // message thread is out of it, as a posted message.
    void updateSoon();
    // Any thread but the audio thread: runs work with no latency worked out in between.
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
    void handleAsyncUpdate() override { update(); }

    std::mutex lock;
    juce::AudioProcessor& processor;
    std::function<int()> latencyNow;
    // A report was asked for and no value has been worked out since.
    std::atomic<bool> pending { false };
    // A thread is reporting; it alone calls setLatencySamples.
    std::atomic<bool> reporting { false };

    JUCE_DECLARE_NON_COPYABLE (LatencyReport)
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <mutex>

// Carries a processor's latency to the host. The framework posts a message for every report,
// which the audio thread cannot afford, so a timer on the message thread looks for a latency the
// audio thread changed (a host's automation), and changes made on other threads report it
// themselves.
//
// A host constructs and prepares the processor on threads of its own while the message thread
// runs its timers. So the timer starts only with a preparation, once the processor is whole, and
// the latency is worked out under a lock that a preparation holds while it changes what the
// latency is worked out from.
//
// Two things happen to a new latency, and they need opposite conditions:
// - The processor takes it, under that lock, in the same hold that worked it out. A host reads
//   the latency right after it prepared the processor, so a preparation returns holding its own
//   latency whatever another thread's report is doing, and a value worked out before a change
//   can never land after one worked out after it.
// - The host is told, with no lock held: the framework hands the report straight to the host,
//   and a host may deactivate and prepare the processor again before it returns, on the reporting
//   thread or on another one it waits for. One thread tells the host at a time (the framework
//   compares the value with the one it told last, unguarded), and none waits for another: a
//   report asked for meanwhile, from inside the call out or from another thread, is left to the
//   thread telling the host, which posts it to the message thread's next turn. A host that
//   changes the latency again inside every report so never holds the message thread in a loop.
//
// The framework tells the host only of a latency that differs from the one it told last. A
// preparation's latency may not have been told yet when the host reads it, so a change found
// later is taken only once the latency held has been told: were it taken first, it could come
// back to the value told last, and the host would never hear that the one it read is gone.
class LatencyReport final : private juce::Timer, private juce::AsyncUpdater
{
public:
    // latencyNow works out the latency in samples; called under the lock, never on the audio thread.
    LatencyReport (juce::AudioProcessor& owner, std::function<int()> latencyNow);

    // Any thread but the audio thread: prepares what the latency is worked out from (work runs
    // under the lock) and takes its latency in the same hold, so that the processor holds it when
    // this returns; the host is told of it if it changed (now, or on a later turn of the message
    // thread when another report is under way).
    template <typename Work>
    void prepare (Work&& work)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            work();
            take (latencyNow());
        }
        hold (Moment::valueTaken);
        tellHost();
    }
    // Any thread but the audio thread: takes a changed latency and tells the host of it (or, when
    // the latency held has not been told yet, tells that first and takes the change on a later
    // turn of the message thread).
    void update();
    // The message thread, inside a framework callback that holds a lock of its own (a parameter's
    // listener lock, the parameter state's lock during a preset load or an undo): reports once the
    // message thread is out of it, as a posted message.
    void updateSoon();
    // Any thread: starts the timer (again, harmlessly).
    void start();

    // The moments at which a report can be held, so that tests can make another thread's report
    // fall exactly there: after the processor took a value and before the host is told of it, and
    // after the host was told and before this thread stops being the one that tells it.
    enum class Moment
    {
        valueTaken,
        hostTold
    };
    // Tests only; empty in the product. Called with no lock held.
    std::function<void (Moment)> holdAt;

private:
    void timerCallback() override { update(); }
    void handleAsyncUpdate() override { update(); }
    // Under the lock: the processor holds latency from now on.
    void take (int latency);
    // Tells the host once if it has a report to hear and no other thread is telling it; false when
    // another thread is.
    bool tellHost();
    void hold (Moment moment)
    {
        if (holdAt)
            holdAt (moment);
    }

    std::mutex lock;
    juce::AudioProcessor& processor;
    std::function<int()> latencyNow;
    // The processor took a latency the host has not been told of yet (set under the lock).
    std::atomic<bool> hostToHear { false };
    // A thread is telling the host; it alone calls out.
    std::atomic<bool> telling { false };

    JUCE_DECLARE_NON_COPYABLE (LatencyReport)
};

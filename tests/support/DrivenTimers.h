#pragma once

// Timers in tests tick when the test says so, never when the clock says so: a test that runs the
// message loop for a while and hopes a timer fired in the meantime passes or fails with the
// machine's load. A test stops the timer it depends on and runs its callback itself, as often
// as the case needs.
//
// The helpers reach a timer even where its owner keeps juce::Timer as a private base (the
// framework's parameter state and animated components, the processor, the control attachments).

#include <juce_events/juce_events.h>

#include <type_traits>

namespace ostrel::test
{
// The owner's timer. A C-style cast is the one conversion that reaches a private base class; the
// assertion keeps it from ever meaning anything else.
template <typename Owner>
juce::Timer& timerOf (Owner& owner) noexcept
{
    static_assert (std::is_base_of_v<juce::Timer, Owner>, "the owner is no juce::Timer");
    return (juce::Timer&) owner;
}

// One tick of the owner's timer, now. A callback that starts its timer again (the parameter
// state's does, with an interval of its choice) finds it stopped afterwards, as the test left it.
template <typename Owner>
void tickTimer (Owner& owner)
{
    auto& timer = timerOf (owner);
    const bool wasRunning = timer.isTimerRunning();
    timer.timerCallback();
    if (! wasRunning)
        timer.stopTimer();
}

// Stops the owner's timer: from now on it ticks only through tickTimer().
template <typename Owner>
void stopTimerOf (Owner& owner)
{
    timerOf (owner).stopTimer();
}

// Delivers the messages posted so far (asynchronous clicks, change notifications, deletions), and
// those they post in turn, without waiting for anything: the loop runs once. A running timer
// fires here only if it happens to be due, so nothing may depend on it.
inline void deliverPostedMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}
} // namespace ostrel::test

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

// Hears a few host parameters, each under the slot number a control gave it, and hands the
// control the slot and the parameter's value in real units on whatever thread changed it (the
// audio thread for a host's automation). A parameter is told apart by its index, not by its
// identifier, so that a change costs that thread no string. The owner declares it after
// everything the callback touches: members go in reverse order, so it stops hearing changes
// before those are destroyed.
//
// The parameters followed are added on the message thread while the ones followed already may
// be changing on the audio thread, which reads the list then: the list's room is set aside once,
// so that an entry never moves, and an entry is in place before the count that shows it.
class ParameterSlotListeners : private juce::AudioProcessorParameter::Listener
{
public:
    using Callback = std::function<void (int slot, float realValue)>;

    // Hears at most `capacity` parameters at a time.
    ParameterSlotListeners (std::size_t capacity, Callback onChange);
    ~ParameterSlotListeners() override { clear(); }

    // Message thread: hears parameter (when not null) under slot; beyond the capacity, nothing.
    void follow (juce::RangedAudioParameter* parameter, int slot);
    // Message thread: stops hearing every parameter.
    void clear();

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    struct Followed
    {
        juce::RangedAudioParameter* parameter = nullptr;
        int slot = 0;
    };
    Callback callback;
    std::vector<Followed> followed; // sized once, by the constructor
    std::atomic<std::size_t> count { 0 };

    JUCE_DECLARE_NON_COPYABLE (ParameterSlotListeners)
};

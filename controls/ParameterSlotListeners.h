#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// Hears a few host parameters, each under the slot number a control gave it, and hands the
// control the slot and the parameter's value in real units on whatever thread changed it (the
// audio thread for a host's automation). A parameter is told apart by its index, not by its
// identifier, so that a change costs that thread no string. The owner declares it after
// everything the callback touches: members go in reverse order, so it stops hearing changes
// before those are destroyed.
class ParameterSlotListeners : private juce::AudioProcessorParameter::Listener
{
public:
    using Callback = std::function<void (int slot, float realValue)>;

    explicit ParameterSlotListeners (Callback onChange) : callback (std::move (onChange)) {}
    ~ParameterSlotListeners() override { clear(); }

    // Hears parameter (when not null) under slot.
    void follow (juce::RangedAudioParameter* parameter, int slot);
    // Stops hearing every parameter.
    void clear();

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    struct Followed
    {
        juce::RangedAudioParameter* parameter;
        int slot;
    };
    Callback callback;
    std::vector<Followed> followed;

    JUCE_DECLARE_NON_COPYABLE (ParameterSlotListeners)
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

// The parameters one listener follows in a parameter state, so that they are all let go in one
// place. The owner declares it after everything its callback touches: members go in reverse
// order, so the listener stops hearing changes before those are destroyed.
class ParameterListeners
{
public:
    explicit ParameterListeners (juce::AudioProcessorValueTreeState::Listener& owner) : listener (owner) {}
    ~ParameterListeners() { clear(); }

    // The state's parameter with that identifier, now followed; null (and not followed) when the
    // identifier is empty or the state has no such parameter.
    juce::RangedAudioParameter* follow (juce::AudioProcessorValueTreeState& state, const std::string& identifier);
    // Stops following every parameter.
    void clear();

private:
    juce::AudioProcessorValueTreeState::Listener& listener;
    juce::AudioProcessorValueTreeState* followedState = nullptr; // not owned
    std::vector<juce::String> followed;

    JUCE_DECLARE_NON_COPYABLE (ParameterListeners)
};

/*
 * Registers one listener on named parameters of a single parameter state and remembers each
 * identifier, so that exactly those registrations can be removed later.
 */
#include "controls/ParameterListeners.h"

juce::RangedAudioParameter* ParameterListeners::follow (juce::AudioProcessorValueTreeState& state,
                                                        const std::string& identifier)
{
    if (identifier.empty())
        return nullptr;
    const juce::String id (identifier);
    auto* host = state.getParameter (id);
    if (host != nullptr)
    {
        // Every parameter followed must come from the same state, because clear removes them all
        // through this one pointer.
        jassert (followedState == nullptr || followedState == &state);
        followedState = &state;
        state.addParameterListener (id, &listener);
        followed.push_back (id);
    }
    return host;
}

void ParameterListeners::clear()
{
    if (followedState != nullptr)
        for (const auto& id : followed)
            followedState->removeParameterListener (id, &listener);
    followed.clear();
}

/*
 * Builds a saved state on whatever thread asks, from a copy of the parameter tree's shape and the
 * parameters' live atomic values. The constructor takes the shape and collects each parameter's
 * atomic once, in host order. A redirection of the tree replaces the shape under the mutex. copy()
 * copies that shape under the same mutex and then writes the current values into it outside the
 * lock.
 */
#include "core/processor/SavedState.h"

#include "core/processor/ParameterTreeNames.h"

using parametertree::idProperty;
using parametertree::parameterType;
using parametertree::valueProperty;

SavedState::SavedState (juce::AudioProcessorValueTreeState& s) : state (s), shape (s.state.createCopy())
{
    for (auto* p : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (const auto* value = state.getRawParameterValue (ranged->paramID))
                values.emplace_back (ranged->paramID, value);
    state.state.addListener (this);
}

SavedState::~SavedState()
{
    state.state.removeListener (this);
}

void SavedState::valueTreeRedirected (juce::ValueTree& tree)
{
    // On the thread that replaced the tree, which alone touches it now.
    auto copied = tree.createCopy();
    // The new tree is copied before the lock is taken, so a concurrent copy() waits only for the
    // move.
    const std::lock_guard<std::mutex> guard (lock);
    shape = std::move (copied);
}

juce::ValueTree SavedState::copy() const
{
    juce::ValueTree tree;
    {
        const std::lock_guard<std::mutex> guard (lock);
        tree = shape.createCopy();
    }
    // The values as the framework's copy would write them: the real value each parameter holds.
    for (const auto& [id, value] : values)
    {
        // A parameter the shape has no child for, such as one a restored tree lacked, gets a new
        // child carrying its identifier, so every collected parameter is saved.
        auto child = tree.getChildWithProperty (idProperty, id);
        if (! child.isValid())
        {
            child = juce::ValueTree (parameterType, { { idProperty, id } });
            tree.appendChild (child, nullptr);
        }
        child.setProperty (valueProperty, value->load(), nullptr);
    }
    return tree;
}

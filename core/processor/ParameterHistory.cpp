#include "core/processor/ParameterHistory.h"

#include "core/platform/MessageThread.h"
#include "core/processor/ParameterTreeNames.h"

#include <cmath>

using parametertree::idProperty;
using parametertree::valueProperty;

namespace
{
// A float round trip may take a step or two to come to rest; more are never needed.
constexpr int maxSettlingSteps = 4;
} // namespace

ParameterHistory::ParameterHistory (juce::AudioProcessorValueTreeState& s) : state (s)
{
    for (auto* p : state.processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            parameterIDs.add (ranged->paramID);
            state.addParameterListener (ranged->paramID, this);
        }
    }
    state.state.addListener (this);
}

ParameterHistory::~ParameterHistory()
{
    state.state.removeListener (this);
    for (const auto& id : parameterIDs)
        state.removeParameterListener (id, this);
}

float ParameterHistory::settledValue (const juce::RangedAudioParameter& parameter, float v)
{
    if (! std::isfinite (v))
        return v;

    for (int step = 0; step < maxSettlingSteps; ++step)
    {
        const float next = parameter.convertFrom0to1 (parameter.convertTo0to1 (v));
        if (next == v)
            break;
        v = next;
    }
    return v;
}

void ParameterHistory::parameterChanged (const juce::String& parameterID, float newValue)
{
    // The tree belongs to the message thread; a host's automation arrives on the audio thread and
    // is left to the state's timer. The check takes no lock: it runs for every automated change.
    if (! isMessageThread())
        return;

    auto child = state.state.getChildWithProperty (idProperty, parameterID);
    if (! child.isValid())
        return;

    const auto* stored = child.getPropertyPointer (valueProperty);
    if (stored != nullptr && static_cast<float> (*stored) == newValue)
        return; // already there: the tree itself moved the parameter, or nothing changed

    // Inside an undo or redo the step is already in the history; what is written then is only the
    // rounding of the value it put back.
    auto* history = state.undoManager;
    if (history != nullptr && (stored == nullptr || history->isPerformingUndoRedo()))
        history = nullptr;
    child.setProperty (valueProperty, newValue, history);
}

void ParameterHistory::valueTreeRedirected (juce::ValueTree& tree)
{
    // Runs before the state hands the new values to its parameters, or after: either way the
    // parameters end up holding exactly what the tree holds.
    for (auto child : tree)
    {
        const auto* stored = child.getPropertyPointer (valueProperty);
        auto* parameter = state.getParameter (child.getProperty (idProperty).toString());
        if (stored == nullptr || parameter == nullptr)
            continue;

        const auto value = static_cast<float> (*stored);
        const auto settled = settledValue (*parameter, value);
        if (settled != value)
            child.setProperty (valueProperty, settled, nullptr);
    }
}

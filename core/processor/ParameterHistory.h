#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Keeps the parameter state's tree, and with it the undo history, in step with the host
// parameters.
//
// Left to itself the parameter state copies changed values into its tree, and so into the undo
// history, only when its timer runs, 20 to 500 ms after the change. A press that follows sooner
// would then join the previous press's step, and two steps a timer tick apart would become one.
// Here every change made on the message thread (a control, the randomiser, an undo) is written
// into the tree at once, inside the transaction open at that moment; the timer then finds nothing
// left to record. Changes on other threads (a host's automation) are still copied by the timer.
//
// A host parameter holds only the values its normalised range gives back (multiples of 0.001 for
// the mapped ranges, and whatever a float round trip leaves of the others). A value put into the
// tree off that grid, by a preset, a restored state or an undo, would come back rounded, and the
// timer would record the rounding as a new step that throws the redo away. So every value that
// enters the tree is first settled onto the grid, and an undo or redo that puts back an unsettled
// value has the settled one written over it outside the history.
class ParameterHistory : private juce::AudioProcessorValueTreeState::Listener, private juce::ValueTree::Listener
{
public:
    // Listens to every parameter of the state and to its tree; the state must outlive this object.
    explicit ParameterHistory (juce::AudioProcessorValueTreeState& state);
    ~ParameterHistory() override;

    // The value the parameter ends up holding when the state hands it v: the point at which the
    // round trip through the normalised range no longer moves it. Non-finite values are returned
    // as they are.
    static float settledValue (const juce::RangedAudioParameter& parameter, float v);

private:
    // juce::AudioProcessorValueTreeState::Listener
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // juce::ValueTree::Listener: a preset load or a restored state replaced the tree.
    void valueTreeRedirected (juce::ValueTree& tree) override;

    juce::AudioProcessorValueTreeState& state;
    juce::StringArray parameterIDs;

    JUCE_DECLARE_NON_COPYABLE (ParameterHistory)
};

#pragma once

#include "controls/HostParameterWrite.h"
#include "controls/UIContainer.h"

// One step of the step sequencer: a bar filled to the parameter's normalised value inside an
// outline. A click switches the step between its range's start and end; a vertical drag sets it
// from the pointer height. Each press is one undo transaction and one host gesture.
class StepSequencerStep : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit StepSequencerStep (Parameter* slot);
    ~StepSequencerStep() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void attachToState (juce::AudioProcessorValueTreeState& state) override;

    // juce::AudioProcessorValueTreeState::Listener; any thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The parameter's value as a proportion 0..1 of its range (0 without a host parameter).
    float normalisedValue() const;
    // The normalised value a pointer at height y of a step of height h stands for.
    static float normalisedAt (float y, float h) noexcept;

    juce::AudioProcessorValueTreeState* state = nullptr; // not owned
    juce::RangedAudioParameter* hostParameter = nullptr; // not owned
    juce::Colour barColour { Palette::accent };
    bool dragging = false;
    bool wasAboveMinimum = false;

private:
    void writeNormalised (float normalised);

    bool pressed = false;
    ChangeGesture gesture;
};

#pragma once

#include "controls/DisplaySource.h"
#include "controls/ParameterListeners.h"
#include "controls/UIContainer.h"
#include "controls/library/more/multiband/MultibandCompressorBandView.h"

#include <atomic>
#include <memory>
#include <string>

// One titled band (LOW, MID or HIGH) of the multiband control: its view, its two parameters and
// its two live values. A right click edits both parameters, the lower one first.
class MultibandCompressorBandContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    MultibandCompressorBandContainer (Parameter* lower, Parameter* upper, std::string title);
    ~MultibandCompressorBandContainer() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;
    void refresh() override;

    // juce::AudioProcessorValueTreeState::Listener; any thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    DisplaySource displayValues; // the band's two live values; empty when none are published
    std::unique_ptr<MultibandCompressorBandView> view;
    Parameter* lowerParameter = nullptr; // not owned
    Parameter* upperParameter = nullptr; // not owned

private:
    // A parameter change seen off the message thread, drawn at the next timer tick.
    std::atomic<bool> changedElsewhere { false };
    // Declared last: the band stops hearing changes before its view goes.
    ParameterListeners listeners { *this };
};

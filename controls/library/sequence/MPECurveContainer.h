#pragma once

#include "controls/UIContainer.h"
#include "controls/library/sequence/MPECurveView.h"
#include "controls/switches/OnOffContainer.h"

#include <memory>
#include <string>

// An editor for a response curve with a live dot at the current output value. An optional second
// parameter, shown as a "Rel."/"Abs." switch in the lower right corner, makes the curve bipolar.
class MPECurveContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    // `switchSlot` may be null: no switch, and the curve stays unipolar.
    MPECurveContainer (Parameter* curveSlot, std::string title, Parameter* switchSlot);
    ~MPECurveContainer() override;

    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    // Any thread: stores the bend or the bipolar flag and marks the view for repaint.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // Follows the published output value and repaints the view when marked.
    void refresh() override;
    void setAccentColour (juce::Colour colour) override;
    void resized() override;

    std::unique_ptr<MPECurveView> view;
    std::unique_ptr<OnOffContainer> bipolarSwitch; // null without a second parameter
    Parameter* switchParameter;                    // not owned; may be null
};

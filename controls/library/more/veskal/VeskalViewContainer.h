#pragma once

#include "controls/DisplaySource.h"
#include "controls/UIContainer.h"
#include "controls/library/more/veskal/VeskalWing.h"

#include <memory>
#include <string>
#include <vector>

// A display-only figure with four wings whose opening and brightness follow two live values, and
// two corner labels that show two live frequencies as note name, deviation and hertz. All four
// values come from the kernel's display entry of the control's slot: the two wing values, then
// the two frequencies.
class VeskalViewContainer : public UIContainer
{
public:
    VeskalViewContainer (ParameterBase* slot, std::string title);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void refresh() override;

    // The horizontal span of wing i for the current wing values: (x, width).
    std::pair<int, int> wingSpan (int wing) const;

    DisplaySource labelValues; // display floats 2 and 3; empty when not published
    std::unique_ptr<juce::Label> leftLabel;
    std::unique_ptr<juce::Label> rightLabel;
    std::vector<juce::Label*> labels; // not owning
    juce::Font labelFont;
    DisplaySource displayValues;        // display floats 0 and 1 drive the wings; empty when not published
    float wingValues[2] { 0.0f, 0.0f }; // display values 0 and 1 as last shown, limited to 0 .. 1
    float shownLabelValues[2] { 0.0f, 0.0f };
    std::vector<std::unique_ptr<VeskalWing>> wings;

private:
    // Places and feeds the wings from the current wing values.
    void placeWings();
};

#pragma once

#include "controls/UIContainer.h"
#include "controls/library/more/multiband/MultibandCompressorBandContainer.h"

#include <memory>
#include <string>
#include <vector>

// A three-band display and editor for a multiband dynamics processor: bands LOW, MID and HIGH
// side by side, each with a lower and an upper level parameter and two live values from the
// kernel's display entry for the control's slot (two floats per band, in band order).
class MultibandCompressorContainer : public UIContainer
{
public:
    // linked: the lower and the upper parameter of each band, in band order (six).
    MultibandCompressorContainer (ParameterBase* slot, std::vector<Parameter*> linked, std::string title);

    // The bands cover the whole control and each opens the control editor for its own two
    // parameters; the control's display-only slot has nothing to edit.
    void mouseDown (const juce::MouseEvent&) override {}
    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;
    void refresh() override;

    static constexpr int numBands = 3;

    std::vector<std::unique_ptr<MultibandCompressorBandContainer>> bands;
};

#pragma once

#include "controls/ParameterSlotListeners.h"
#include "controls/UIContainer.h"
#include "controls/filter/DoubleFilterView.h"

#include <memory>
#include <string>

// The filter section's control: a low-pass and a high-pass filter (cutoff, resonance, switch
// each) edited in one response view. Its main slot is the low-pass cutoff.
class DoubleFilterContainer : public UIContainer
{
public:
    DoubleFilterContainer (Parameter* lowCutoff, Parameter* lowResonance, Parameter* lowSwitch, Parameter* highCutoff,
                           Parameter* highResonance, Parameter* highSwitch, std::string title);
    ~DoubleFilterContainer() override;

    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    // The high-pass switch and handle take the colour darkened, the low-pass ones lightened.
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;
    void refresh() override;

    std::unique_ptr<DoubleFilterView> view;

private:
    // Declared last: the container stops hearing changes before its view goes.
    ParameterSlotListeners listeners { DoubleFilterView::numSlots,
                                       [this] (int slot, float value) { view->parameterChanged (slot, value); } };
};

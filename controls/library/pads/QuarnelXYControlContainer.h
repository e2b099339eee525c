#pragma once

#include "controls/library/pads/QuarnelXYControlView.h"
#include "controls/library/pads/XYControlContainer.h"

// The momentary pad: X its own slot, Y the first linked slot, and the switch that is on while the
// pad is held the second linked slot.
class QuarnelXYControlContainer : public XYControlContainer<QuarnelXYControlView>
{
public:
    QuarnelXYControlContainer (Parameter* x, Parameter* y, Parameter* momentarySwitch, std::string title);
    ~QuarnelXYControlContainer() override;

    void attachToState (juce::AudioProcessorValueTreeState& state) override;
};

#pragma once

#include "controls/UIContainer.h"
#include "controls/meter/PeakMeterView.h"

#include <memory>
#include <string>

// A level meter for one display-only slot, polled by the editor's timer.
class PeakMeterContainer : public UIContainer
{
public:
    PeakMeterContainer (ParameterUI* slot, std::string title);
    ~PeakMeterContainer() override;

    void resized() override;
    // Takes the slot's display values from the state's processor (none when it publishes none).
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;
    void refresh() override;

    std::unique_ptr<PeakMeterView> view;
};

#pragma once

#include "controls/UIContainer.h"
#include "controls/curve/CompressorWindow.h"

#include <memory>
#include <string>

// The transfer-curve control: the compressor's curve and current level from the kernel's display
// values, edited by dragging (threshold along the rising diagonal, ratio along the falling one).
class CompressorViewContainer : public UIContainer
{
public:
    CompressorViewContainer (ParameterUI* slot, Parameter* thresholdSlot, Parameter* ratioSlot, std::string title);
    ~CompressorViewContainer() override;

    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void refresh() override;

    std::unique_ptr<CompressorWindow> window;
    Parameter* threshold; // not owned
    Parameter* ratio;     // not owned
};

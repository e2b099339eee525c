#pragma once

#include "controls/UIContainer.h"
#include "controls/library/views/GrainsComponent.h"
#include "controls/library/views/PelomarViewBackground.h"

#include <memory>
#include <string>

// An animated picture of grains flying over a floor grid drawn in perspective: the grid below,
// the transparent grains layer redrawn about 30 times a second above it. It reads no parameter
// and no display data.
class PelomarViewContainer : public UIContainer
{
public:
    PelomarViewContainer (ParameterUI* slot, std::string title);

    void resized() override;
    // Draws nothing of its own: the children fill the content area.
    void paint (juce::Graphics&) override {}
    void attachToState (juce::AudioProcessorValueTreeState&) override {}

    std::unique_ptr<PelomarViewBackground> background;
    std::unique_ptr<GrainsComponent> grains;
};

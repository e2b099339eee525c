#pragma once

#include "controls/UIContainer.h"
#include "controls/library/more/waveshaper/WaveshaperWindow.h"

#include <memory>
#include <string>

// A waveshaper's transfer-curve window, lying over the whole control (title strip included),
// that edits two linked parameters by dragging: the first vertically, the second horizontally.
// Without linked parameters it only draws.
class WaveshaperViewContainer : public UIContainer
{
public:
    WaveshaperViewContainer (Parameter* slot, std::string title, Parameter* vertical = nullptr,
                             Parameter* horizontal = nullptr);

    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;

    std::unique_ptr<WaveshaperWindow> window;
};

#pragma once

#include "controls/ButtonLookAndFeel.h"
#include "controls/UIContainer.h"
#include "controls/switches/LeftClickToggleButton.h"
#include "controls/switches/ToggleAttachment.h"

#include <memory>
#include <string>
#include <vector>

// A switch for one two-state parameter: one toggle button in the button look, kept in step with
// its host parameter by a toggle attachment (one undo transaction and one host change gesture per
// click).
class OnOffContainer : public UIContainer
{
public:
    // With exactly two labels the button shows labels[0] when on and labels[1] when off; any other
    // count keeps "ON" and "OFF".
    OnOffContainer (Parameter* slot, std::string title, std::vector<std::string> labels);

    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;

    ButtonLookAndFeel look;
    std::unique_ptr<LeftClickToggleButton> button;
    // Destroyed before the button it controls.
    std::unique_ptr<ToggleAttachment> attachment;
};

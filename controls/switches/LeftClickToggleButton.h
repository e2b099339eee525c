#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle button that only the left (primary) button operates. A right click on a control opens
// the control editor through the control's container; it must not also switch the button.
class LeftClickToggleButton : public juce::ToggleButton
{
public:
    LeftClickToggleButton() = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    bool ignoringPress = false;
};

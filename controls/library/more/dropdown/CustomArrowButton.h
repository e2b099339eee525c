#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A triangular arrow button that fills its arrow in a colour of its own over a soft shadow, and
// that only the left (primary) button operates: a right click on a control opens the control
// editor through the control's container and must not also step the value.
class CustomArrowButton : public juce::ArrowButton
{
public:
    // direction: fraction of a full turn (0 points right, 0.5 points left).
    CustomArrowButton (const juce::String& name, float direction, juce::Colour arrowColour);
    ~CustomArrowButton() override = default;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // The arrow outline mapped into the button's arrow square (empty when the button is too
    // narrow to hold an arrow).
    juce::Path arrowIn (bool down) const;

    juce::Colour colour;
    juce::Path path;

private:
    bool ignoringPress = false;
};

/*
 * A press that begins with the right button is ignored from mouse-down through mouse-up. The flag
 * set on mouse-down blocks the drag, and mouse-up clears it for the next press.
 */
#include "controls/switches/LeftClickToggleButton.h"

void LeftClickToggleButton::mouseDown (const juce::MouseEvent& event)
{
    ignoringPress = event.mods.isRightButtonDown();
    if (! ignoringPress)
        juce::ToggleButton::mouseDown (event);
}

void LeftClickToggleButton::mouseDrag (const juce::MouseEvent& event)
{
    if (! ignoringPress)
        juce::ToggleButton::mouseDrag (event);
}

void LeftClickToggleButton::mouseUp (const juce::MouseEvent& event)
{
    if (ignoringPress)
    {
        ignoringPress = false;
        return;
    }
    juce::ToggleButton::mouseUp (event);
}

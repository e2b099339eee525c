#pragma once

#include "controls/ButtonLookAndFeel.h"
#include "controls/UIContainer.h"

#include <memory>
#include <string>

// A push button that only the left (primary) button operates: a right click opens the control
// editor through the container and must not also count as a click.
class LeftClickTextButton : public juce::TextButton
{
public:
    LeftClickTextButton() = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    bool ignoringPress = false;
};

// One push button labelled with the control's name (in its own letter case), bound to no value:
// each click is passed on to a listener that the control's owner registers.
class SimpleButtonContainer : public UIContainer, public juce::Button::Listener
{
public:
    SimpleButtonContainer (Parameter* slot, std::string title);

    void buttonClicked (juce::Button* clicked) override;
    void buttonStateChanged (juce::Button*) override {}

    void attachToState (juce::AudioProcessorValueTreeState&) override {}
    // Recolours the button's background; the container's own accent (its border ticks) stays.
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;
    void resized() override;

    juce::Button::Listener* clickTarget = nullptr; // not owned; receives every click when set
    ButtonLookAndFeel look;                        // declared before the button so that it outlives it
    std::unique_ptr<LeftClickTextButton> button;
};

#pragma once

#include "controls/ButtonLookAndFeel.h"
#include "controls/DisplaySource.h"
#include "controls/UIContainer.h"
#include "controls/library/sequence/WavetableWindow.h"
#include "controls/sliders/SliderContainer.h"
#include "controls/switches/LeftClickToggleButton.h"

#include <memory>
#include <string>

// A wavetable display with its two controls: a vertical slider at the right for the position in
// the table, a horizontal slider below for the second parameter, and a "3D"/"2D" switch for the
// display mode. Dragging in the window also sets the position.
class WavetableViewContainer : public UIContainer
{
public:
    WavetableViewContainer (Parameter* firstSlot, Parameter* secondSlot, std::string title);

    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void refresh() override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool isInactive) override;
    void resized() override;

    // The values the window follows: the published ones, or the parameters' own normalised values
    // when the kernel publishes none for them.
    float currentPosition() const;
    float currentSecondValue() const;

    ButtonLookAndFeel buttonLook; // declared before the button so that it outlives it
    std::unique_ptr<LeftClickToggleButton> modeButton;
    std::unique_ptr<WavetableWindow> window;
    std::unique_ptr<SliderContainer> positionSlider;
    std::unique_ptr<SliderContainer> secondSlider;
    bool* modeOutput = nullptr; // not owned; receives the mode on every click when set
    Parameter* firstParameter;  // not owned
    Parameter* secondParameter; // not owned
    DisplaySource positionSource;
    DisplaySource secondSource;
};

#pragma once

#include "controls/CommonLookAndFeel.h"

// The look of switches, radio buttons, text buttons and the page selector. A switch that is on is
// filled and shows its text in black; one that is off is outlined (or shaded) and shows its text
// in the accent colour. Owners configure it through the public fields after construction.
class ButtonLookAndFeel : public CommonLookAndFeel
{
public:
    ButtonLookAndFeel() = default;
    ~ButtonLookAndFeel() override = default;

    juce::String onText { "ON" };
    juce::String offText { "OFF" };
    // Take `colours` instead of the accent colour and black:
    // [0] text when on, [1] text when off, [2] fill when on, [3] outline and shading when off.
    bool useCustomColours = false;
    juce::Colour colours[4] = { juce::Colour (Palette::black), juce::Colour (Palette::black),
                                juce::Colour (Palette::black), juce::Colour (Palette::black) };
    bool squareButton = false;   // the switch box is a centred square
    bool iconMode = false;       // draw the icon named by the button text instead of the text
    bool outline = true;         // a switch that is off gets an outline
    bool gradient = false;       // a switch that is off gets a vertical shading
    bool fontFromHeight = false; // text height follows the button height

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

    // The icon a switch in icon mode shows for its text ("sin", "tri", "saw", "isaw", "sqr", "rand",
    // "lowpass", "hipass", "bandpass", "notch", "lowshelf", "stop", "rampUpAndDown", "rampDown",
    // "rampUp"), drawn in a w x h box; any other text gives an empty path.
    static juce::Path switchIcon (const juce::String& text, float w, float h);
};

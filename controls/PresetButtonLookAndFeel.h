#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the header's, the preset browser's and the overlays' buttons and labels: rounded
// buttons in the colours the owner sets through the standard text-button colour identifiers, text
// in the embedded typeface. Unlike the control looks it ignores accent colour and inactive state.
class PresetButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetButtonLookAndFeel() = default;
    ~PresetButtonLookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    juce::Font getLabelFont (juce::Label& label) override;
};

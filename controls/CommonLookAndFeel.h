#pragma once

#include "controls/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Parameter;

// Base of every control look: the accent colour the control draws in, the parameter whose value
// texts a slider shows, and whether the control is drawn dimmed.
class CommonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CommonLookAndFeel() = default;
    ~CommonLookAndFeel() override = default;

    juce::Colour accentColour { Palette::accent };
    Parameter* parameter = nullptr; // not owned
    bool inactive = false;
};

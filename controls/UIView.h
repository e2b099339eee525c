#pragma once

#include "controls/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base of every drawing surface inside a control: a component that knows its accent colour and
// whether it is drawn dimmed. Views set both before anything else in their constructors.
class UIView : public juce::Component
{
public:
    UIView() = default;

    void paint (juce::Graphics&) override {}
    void resized() override {}

    bool inactive = false;
    juce::Colour accentColour { Palette::accent };
};

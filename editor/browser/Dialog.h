#pragma once

#include "controls/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base of the browser's dialogs: a dimmed backdrop over the browser's panel and a dark panel
// around the dialog's own children. The derived dialog's layout sets `panel`.
class Dialog : public juce::Component
{
public:
    Dialog() = default;
    ~Dialog() override = default;

    void paint (juce::Graphics& g) override;

    PresetButtonLookAndFeel look;
    juce::Rectangle<float> panel;

protected:
    // The colours every dialog button starts from: a raised background, an accent outline.
    static void styleButton (juce::TextButton& button, juce::LookAndFeel& buttonLook);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dialog)
};

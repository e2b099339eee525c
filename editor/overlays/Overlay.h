#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rounded panel over the editor's content area (the control editor, the about box, the preset
// browser). The overlay covers the whole area its owner gives it, so the controls beneath take no
// mouse input while it is shown; a press beside the panel hides it.
class Overlay : public juce::Component
{
public:
    Overlay() = default;
    ~Overlay() override = default;

    // Hides the overlay when the press lies outside the panel.
    void mouseDown (const juce::MouseEvent& event) override;
    // Fills the panel in the background colour at `opacity`.
    void paint (juce::Graphics& g) override;
    // The panel: the local bounds less 2 % of the width on each side and 1 % of the height at top
    // and bottom.
    void resized() override;

    juce::Rectangle<int> panel;
    float opacity = 0.0f;

    // Corner size of the panel's rounded rectangle for a given panel height.
    static float cornerSize (const juce::Rectangle<int>& area) noexcept
    {
        return 0.015f * static_cast<float> (area.getHeight());
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};

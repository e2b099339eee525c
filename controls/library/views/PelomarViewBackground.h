#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The floor of the Pelomar picture: a grid seen in perspective, cached as a path per size.
class PelomarViewBackground : public juce::Component
{
public:
    PelomarViewBackground() = default;

    void paint (juce::Graphics& g) override;
    void resized() override { gridPath.clear(); }

    // The floor grid for a size: 17 lines running away from the viewer, 7 across.
    static juce::Path makeGrid (float width, float height);

    juce::Path gridPath; // empty: rebuilt at the next paint
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One of the Veskal view's four wings (0 upper left, 1 upper right, 2 lower left, 3 lower right):
// a wing outline stretched over the component, mirrored for the left wings, in the accent colour
// (upper) or white (lower), darkened as its value rises.
class VeskalWing : public juce::Component
{
public:
    explicit VeskalWing (int wingIndex);

    void paint (juce::Graphics& g) override;

    bool isUpper() const noexcept { return index < 2; }
    bool isLeft() const noexcept { return index == 0 || index == 2; }
    // The wing's outline for a w x h component.
    juce::Path outline (float w, float h) const;
    // The fill colour for the current value: the base colour with red, green and blue each
    // multiplied by 1 / (2 - cos(sqrt(value))).
    juce::Colour fillColour() const;

    // The outlines in their 1000 x 1000 design area.
    static juce::Path upperWingPath();
    static juce::Path lowerWingPath();

    int index;
    float value = 0.0f;
};

#pragma once

#include <juce_graphics/juce_graphics.h>

// The arithmetic of the slider and knob controls, apart from any component.
namespace SliderGeometry
{
struct Margins
{
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// Bounds of the slider inside its container: below the title strip of height `title`, inside the
// margins (none for a knob), horizontally centred; `narrowTrack` takes title - 6 more off the width.
juce::Rectangle<int> sliderBounds (float width, float height, float title, Margins margins, bool narrowTrack);

// Where a vertical slider writes its value text: the strip of height `fontHeight` just above the
// thumb at `sliderPos` when there is room for the shared font (`sharedFontHeight`), else just below it.
juce::Rectangle<int> verticalTextBox (float sliderPos, float fontHeight, float sharedFontHeight, int width);
// The same for a horizontal slider: a box 2 font heights wide left of the thumb when there is room,
// else right of it, over the slider's own height.
juce::Rectangle<int> horizontalTextBox (float sliderPos, float fontHeight, float sharedFontHeight, int y, int height);

// Radius of a knob's ring: half the smaller side (integer halves) less twice the scaled padding.
float knobRingRadius (int width, int height, float scaledPadding);
} // namespace SliderGeometry

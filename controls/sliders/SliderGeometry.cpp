/*
 * Integer-rounding layout arithmetic for the slider controls, kept apart from any component so
 * each result follows from its arguments alone.
 */
#include "controls/sliders/SliderGeometry.h"

#include <algorithm>

namespace SliderGeometry
{
juce::Rectangle<int> sliderBounds (float width, float height, float title, Margins margins, bool narrowTrack)
{
    // Example: width 100, height 200, title 20, margins 5 and narrowTrack give w = 90 - 20 + 6 =
    // 76 and h = 190 - 20 = 170, so the bounds are (12, 25, 76, 170).
    int w = static_cast<int> (width - margins.left - margins.right);
    if (narrowTrack)
        w = static_cast<int> (static_cast<float> (w) - title + 6.0f);
    const int h =
        static_cast<int> (static_cast<float> (static_cast<int> (height - margins.top - margins.bottom)) - title);
    return { (static_cast<int> (width) - w) / 2, static_cast<int> (title + margins.top), w, h };
}

juce::Rectangle<int> verticalTextBox (float sliderPos, float fontHeight, float sharedFontHeight, int width)
{
    // Example: a thumb at 10 with a shared font of 14 has no room above it, so the text goes at
    // 10, below the thumb.
    const float top = sliderPos >= sharedFontHeight ? sliderPos - fontHeight : sliderPos;
    return { 0, static_cast<int> (top), width, static_cast<int> (fontHeight) };
}

juce::Rectangle<int> horizontalTextBox (float sliderPos, float fontHeight, float sharedFontHeight, int y, int height)
{
    const float left = sliderPos >= 2.0f * sharedFontHeight ? sliderPos - 2.0f * fontHeight : sliderPos;
    return { static_cast<int> (left), y, static_cast<int> (2.0f * fontHeight), height };
}

float knobRingRadius (int width, int height, float scaledPadding)
{
    // Example: width 101 and height 80 give min(40, 50) = 40 before the padding is taken off.
    return static_cast<float> (std::min (height / 2, width / 2)) - 2.0f * scaledPadding;
}
} // namespace SliderGeometry

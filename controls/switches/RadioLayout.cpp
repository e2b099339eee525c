/*
 * Plain arithmetic for the choice column, used by the container for its layout and its value
 * mapping.
 */
#include "controls/switches/RadioLayout.h"

#include <cmath>

namespace RadioLayout
{
juce::Rectangle<int> buttonBounds (int i, int count, float width, float height, float title, float left, float right,
                                   float top, float bottom, float gap)
{
    if (count <= 0)
        return {};
    const float n = static_cast<float> (count);
    const float fi = static_cast<float> (i);
    const float w = width - left - right;
    // Example: height 100, title 20, no margins, three buttons and gap 2 give h = (80 - 4) / 3 ≈
    // 25.3, so button 1 starts at y ≈ 20 + 25.3 + 2 = 47.
    const float h = (height - title - top - bottom - (n - 1.0f) * gap) / n;
    return { static_cast<int> ((width - w) * 0.5f), static_cast<int> (top + title + fi * h + fi * gap),
             static_cast<int> (w), static_cast<int> (h) };
}

int indexForValue (float value, int count, bool normalised)
{
    if (! std::isfinite (value))
        return -1;
    if (normalised)
        return static_cast<int> (std::lround (value * static_cast<float> (count - 1)));
    if (std::abs (value) > 1.0e6f)
        return -1;
    // Truncates towards zero, so 1.9 gives 1.
    return static_cast<int> (value);
}

float valueForIndex (int i, int count, bool normalised)
{
    if (! normalised)
        return static_cast<float> (i);
    return count > 1 ? static_cast<float> (i) / static_cast<float> (count - 1) : 0.0f;
}
} // namespace RadioLayout

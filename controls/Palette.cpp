#include "controls/Palette.h"

namespace Palette
{
// The framework's shading computes exactly these rules (factor 1 / (1 + x) in single precision,
// channels truncated, alpha kept); the tests pin the results.
juce::Colour darker (juce::Colour colour, float x) noexcept
{
    return colour.darker (x);
}

juce::Colour brighter (juce::Colour colour, float x) noexcept
{
    return colour.brighter (x);
}

juce::Colour dimmed (juce::Colour colour) noexcept
{
    return colour.withAlpha (dimmedAlpha);
}
} // namespace Palette

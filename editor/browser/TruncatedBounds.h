#pragma once

#include <juce_graphics/juce_graphics.h>

// The browser's layouts work in fractions of a pixel and place each part at the whole pixels
// toward zero of its position and of its size, each taken on its own: neither the nearest pixels
// nor the smallest container that the framework's own conversion gives.
inline juce::Rectangle<int> truncatedBounds (juce::Rectangle<float> area) noexcept
{
    return { static_cast<int> (area.getX()), static_cast<int> (area.getY()), static_cast<int> (area.getWidth()),
             static_cast<int> (area.getHeight()) };
}

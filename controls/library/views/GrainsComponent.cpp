/*
 * Draws each grain as one streak: the grain's depth and its trail give two depths for a single
 * world point, both go through the shared perspective projection, and a stroke joins them. The
 * stroke's opacity falls with the grain's depth, and its width swells and shrinks over the grain's
 * life.
 */
#include "controls/library/views/GrainsComponent.h"

#include "controls/Palette.h"
#include "controls/UIMetrics.h"

#include <algorithm>
#include <cmath>

// Worked example: x 0.1, y 0, z 0.1 gives x / z = 1, so sx is the full width and sy is half the
// height. A zero depth returns (-1, -1) before dividing, and so does any NaN coordinate.
juce::Point<float> pelomarProjection (float x, float y, float z, float width, float height) noexcept
{
    if (z == 0.0f)
        return { -1.0f, -1.0f };
    const float sx = (x / z + 1.0f) * 0.5f * width;
    const float sy = (1.0f - (y / z + 1.0f) * 0.5f) * height;
    if (std::isnan (sx) || std::isnan (sy))
        return { -1.0f, -1.0f };
    return { sx, sy };
}

GrainsComponent::GrainsComponent()
    : colours { juce::Colour (Palette::red), juce::Colour (Palette::green), juce::Colour (Palette::yellow),
                juce::Colour (Palette::accent) }
{
    setOpaque (false);
    setFramesPerSecond (30); // one frame every 33 ms
}

GrainsComponent::~GrainsComponent() = default;

// z minus 0.1 is depth / 10000, so factor = 1 - depth / 100000. For example, depth 50000 gives
// factor 0.5 and alpha 128. A NaN factor fails the test below and gives 0. A negative depth gives
// a factor of 1 or more, which gives 255.
juce::uint8 GrainsComponent::alphaForDepth (float depth) noexcept
{
    const float z = depth / 10000.0f + 0.1f;
    const float factor = 1.0f - (z - 0.1f) / 10.0f;
    if (! (factor > 0.0f))
        return 0;
    if (factor >= 1.0f)
        return 255;
    return static_cast<juce::uint8> (juce::roundToInt (255.0f * factor));
}

// e is the share of the life spent fading at each end. With fade 0, e is 0.5, and the cosine
// climbs from -1 at progress 0 to 1 at 0.5, then falls back. With fade 1 and length 2000 or more,
// e is 1/22, so only the first and last 4.5% of the life ramp.
float GrainsComponent::fadeFactor (float progress, float length, float fade) noexcept
{
    const float pi = juce::MathConstants<float>::pi;
    const float e = 1.0f / ((fade * 10.0f * std::min (std::sqrt (length / 2000.0f), 1.0f) + 1.0f) * 2.0f);
    if (progress < e)
        return std::cos (progress * pi / e + pi);
    if (progress > 1.0f - e)
        return std::cos ((1.0f - progress) * pi / e + pi);
    return 1.0f;
}

void GrainsComponent::paint (juce::Graphics& g)
{
    const auto& m = UIMetrics::forComponent (this);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());

    for (const auto& grain : grains)
    {
        // A grain that names no colour of ours is not drawn.
        if (grain.colourIndex < 0 || static_cast<std::size_t> (grain.colourIndex) >= colours.size())
            continue;

        // Uses the same depth mapping as alphaForDepth. The trail grows with progress, so a grain
        // starts as a point.
        const float z1 = grain.depth / 10000.0f + 0.1f;
        const float trail = grain.length / 10000.0f * grain.progress;
        const float z2 = grain.towards ? z1 - trail : z1 + trail;
        const float x = grain.x * 0.1f;
        const float y = (grain.y - 0.5f) * 0.2f + 0.01f;

        juce::Path streak;
        streak.startNewSubPath (pelomarProjection (x, y, z1, w, h));
        streak.lineTo (pelomarProjection (x, y, z2, w, h));

        const float f = fadeFactor (grain.progress, grain.length, grain.fade);
        g.setColour (colours[static_cast<std::size_t> (grain.colourIndex)].withAlpha (alphaForDepth (grain.depth)));
        // (f + 1) runs from 0 at the ends of the life to 2 in between, so a streak has no width
        // when it appears and when it vanishes.
        g.strokePath (streak, juce::PathStrokeType ((f + 1.0f) * grain.width * 3.0f * m.scaledStroke(),
                                                    juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (juce::Colour (Palette::white));
    // The border thickness is truncated to whole pixels.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), static_cast<float> (static_cast<int> (m.scaledStroke())));
}

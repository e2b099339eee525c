/*
 * Pure helpers for the curve sequencer: end levels and paths of a segment per shape, small shape
 * icons, shape cycling, placement and snapping of grid lines under zoom, mapping pixels to levels
 * and steps, and group colouring. Levels run from 0 at the bottom to 1 at the top, so a level
 * becomes the y value (1 − level) × height.
 */
#include "controls/library/sequence/CurveSequencerGeometry.h"

#include "controls/Palette.h"

#include <algorithm>
#include <cmath>

namespace CurveSequencerGeometry
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// 0 at t = 0, 1 at t = 1, with level tangents at both ends.
float ease (float t) noexcept
{
    // The sine over −π/2..π/2 runs from −1 to 1 and is scaled to 0..1; t = 0.5 gives 0.5.
    return std::sin (t * pi - pi * 0.5f) * 0.5f + 0.5f;
}
} // namespace

SegmentEnds segmentEnds (int shape, float level, float endLevel) noexcept
{
    // Unknown shapes are treated as hold: a flat line at the step's own level.
    switch (shape)
    {
        case line:
        case smooth: return { level, endLevel };
        case rise: return { level, 1.0f };
        case fall: return { 1.0f, level };
        case hold:
        default: return { level, level };
    }
}

juce::Path segmentPath (int shape, float level, float endLevel, float w, float H)
{
    const auto ends = segmentEnds (shape, level, endLevel);
    juce::Path path;
    // Example: level 0.25 with H = 100 starts at y = 75.
    path.startNewSubPath (0.0f, (1.0f - ends.start) * H);
    if (shape == smooth)
    {
        // The smooth shape is drawn as 20 straight pieces along the ease between the two ends.
        for (int i = 1; i <= 20; ++i)
        {
            const float t = static_cast<float> (i) / 20.0f;
            const float s = ease (t);
            path.lineTo (t * w, ((1.0f - s) * (1.0f - ends.start) + s * (1.0f - ends.end)) * H);
        }
    }
    else
    {
        path.lineTo (w, (1.0f - ends.end) * H);
    }
    return path;
}

juce::Path shapeIcon (int shape, float w, float h)
{
    const float top = 0.25f * h, bottom = 0.75f * h;
    // Example: h = 20, w = 100 give top 5, bottom 15, icon width 15 and left 42.5.
    const float iw = std::min ((bottom - top) * 1.5f, 0.5f * w);
    const float left = (w - iw) * 0.5f, right = left + iw;
    const float r = iw / 5.0f;
    const float middle = (top + bottom) * 0.5f;

    juce::Path icon;
    switch (shape)
    {
        case hold:
            icon.startNewSubPath (left, bottom);
            icon.lineTo (left, top);
            icon.lineTo (right, top);
            icon.lineTo (right, bottom);
            break;
        case line:
            icon.addCentredArc (left, middle, r, r, 0.0f, 0.0f, -pi, true);
            icon.addCentredArc (right, middle, r, r, 0.0f, pi, 0.0f, true);
            icon.startNewSubPath (right, middle);
            icon.lineTo (left, middle);
            break;
        case rise:
            icon.startNewSubPath (left, bottom);
            icon.lineTo (right, top);
            break;
        case fall:
            icon.startNewSubPath (left, top);
            icon.lineTo (right, bottom);
            break;
        case smooth:
            icon.addCentredArc (left, bottom, r, r, 0.0f, 0.0f, -pi, true);
            icon.addCentredArc (right, top, r, r, 0.0f, pi, 0.0f, true);
            icon.startNewSubPath (left, bottom);
            for (int i = 1; i <= 10; ++i)
            {
                const float t = static_cast<float> (i) / 10.0f;
                icon.lineTo (left + (right - left) * t, bottom + (top - bottom) * ease (t));
            }
            break;
        default: break;
    }
    return icon;
}

int nextShape (int shape) noexcept
{
    // Shapes cycle from hold up to smooth and back to hold; any out-of-range value restarts at
    // hold.
    return shape >= smooth || shape < hold ? hold : shape + 1;
}

std::vector<GridLine> defaultLines()
{
    return { { 1.0f, "1" },          { 0.75f, "3/4" }, { 0.6666667f, "2/3" }, { 0.5f, "1/2" },
             { 0.33333334f, "1/3" }, { 0.25f, "1/4" }, { 0.0f, "0" } };
}

float lineY (float value, float origin, float zoom, float A) noexcept
{
    const float z = std::max (0.01f, zoom);
    // Example: origin 0.5, zoom 1, A = 200 put value 1 at y = 0 and value 0 at y = 200; zoom 2
    // moves value 1 down to y = 50.
    return (origin - value) * A / z + (1.0f - origin) * A;
}

float snapToLines (float e, const std::vector<GridLine>& lines, float origin, float zoom) noexcept
{
    const float z = std::max (0.01f, zoom);
    // A line must be closer than 1 to win; if none is, the result is 1.
    float best = 1.0f, bestDistance = 1.0f;
    for (const auto& l : lines)
    {
        const float candidate = (l.value - origin) / z + origin;
        const float distance = std::abs (candidate - e);
        if (distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

float levelAt (float y, float A) noexcept
{
    // Also catches a zero, negative or NaN height.
    if (! (A > 0.0f))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (A - y) / A);
}

bool isBelowCurveArea (float y, float A) noexcept
{
    // True only for points below the curve area, where the shape strip sits.
    return A > 0.0f && (A - y) / A < 0.0f;
}

int stepUnder (float x, float w, int n) noexcept
{
    if (n <= 0 || ! (w > 0.0f) || ! std::isfinite (x))
        return 0;
    // Example: x = 130, w = 400, n = 16 give floor(5.2) = 5.
    const float k = std::floor (x / w * static_cast<float> (n));
    return static_cast<int> (juce::jlimit (0.0f, static_cast<float> (n - 1), k));
}

int groupLength (float groupSize) noexcept
{
    // Group sizes are tried at scales 1, 4 and 16: 3.7 gives 3, 0.25 gives 1 at scale 4, and
    // anything below 1/16 gives 16.
    for (float scale : { 1.0f, 4.0f, 16.0f })
    {
        const float g = std::floor (groupSize * scale);
        if (g >= 1.0f)
            return static_cast<int> (std::min (g, 16.0f));
    }
    return 16;
}

juce::Colour groupColour (int step, float groupSize, juce::Colour accent) noexcept
{
    const int g = groupLength (groupSize);
    // Example: with a group length of 4, steps 0–3 use the accent and steps 4–7 the darker shade.
    return (step / g) % 2 == 0 ? accent : Palette::darker (accent, 0.3f);
}
} // namespace CurveSequencerGeometry

/*
 * Geometry for the compressor view, with no component state. It maps decibel values onto a w x h
 * square that spans -60..0 dB on both axes. It converts the published level into a shading width,
 * and a mouse offset into new normalised threshold and ratio values.
 */
#include "controls/curve/TransferCurve.h"

#include <algorithm>
#include <cmath>

namespace TransferCurve
{
juce::Path curve (const Values& v, float w, float h)
{
    // The make-up gain lifts the whole curve; 6 dB on a 300-pixel-high view lifts it 30 pixels.
    const float off = h * v.makeUp / 60.0f;
    // The threshold as a fraction of the axis: -60 dB gives 0, -20 dB gives 2/3, 0 dB gives 1.
    const float tx = (v.threshold + 60.0f) / 60.0f;
    const float kw = v.knee / 60.0f;

    juce::Path path;
    path.startNewSubPath (0.0f, h - off);
    path.lineTo (w * (tx - kw), h * (1.0f - (tx - kw)) - off);
    // The knee's control point sits on the 1:1 line at the threshold. The knee ends kw further
    // right and only kw times 1/ratio higher.
    path.quadraticTo (w * tx, h * (1.0f - tx) - off, w * (tx + kw), h * (1.0f - tx - kw * v.inverseRatio) - off);
    path.lineTo (w, h * (1.0f - tx) * (1.0f - v.inverseRatio) - off);
    return path;
}

float levelFraction (float level)
{
    // Level 100 (0 dB) gives t = 0 and full width. Level 46.67 gives 1.5 * (1 - 26.67 / 80) = 1,
    // so nothing is shaded.
    const double t = std::clamp (1.5 * (1.0 - (static_cast<double> (level) - 20.0) / 80.0), 0.0, 1.0);
    return static_cast<float> (1.0 - t);
}

Normalised dragTo (const Drag& s, int x, int y, int w, int h)
{
    constexpr float k = 0.7071f;
    // Axes rotated by 45 degrees on screen, where y grows downward: a grows toward the lower right
    // and drives the ratio, b grows toward the upper right and drives the threshold.
    const float a0 = static_cast<float> (s.x0 + s.y0) * k, b0 = static_cast<float> (s.x0 - s.y0) * k;
    const float a = static_cast<float> (x + y) * k, b = static_cast<float> (x - y) * k;
    // d is the view's diagonal. On a 300 x 400 view d = 500, so moving 100 px up-right raises the
    // threshold by 0.2, and moving 100 px down-right raises the ratio by 0.4.
    const float d = std::sqrt (static_cast<float> (w * w + h * h));
    // A zero-size view gives d = 0; the start values come back instead of dividing by zero.
    if (! (d > 0.0f))
        return { s.threshold0, s.ratio0 };
    return { std::clamp (s.threshold0 + (b - b0) / d, 0.0f, 1.0f),
             std::clamp (s.ratio0 + (a - a0) / (d * 0.5f), 0.0f, 1.0f) };
}
} // namespace TransferCurve

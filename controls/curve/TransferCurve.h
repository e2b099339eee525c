#pragma once

#include <juce_graphics/juce_graphics.h>

// The arithmetic of the transfer-curve control, apart from any component: the static curve of
// the compressor on a -60..0 dB square, the shading of the current level, and the drag that
// edits threshold and ratio.
namespace TransferCurve
{
// The five values the kernel publishes, in its order.
struct Values
{
    float threshold = 0.0f;    // dB
    float inverseRatio = 0.0f; // 1 / ratio
    float knee = 0.0f;         // dB
    float level = 0.0f;        // largest source level, dB plus 100
    float makeUp = 0.0f;       // dB
};

// The curve in a w x h view: the 1:1 line up to the knee, a quadratic knee, then the slope 1 / ratio
// to the 0 dB input, all lifted by the make-up gain.
juce::Path curve (const Values& v, float w, float h);
// How far across the view the level shading reaches, 0..1 (the meters' decibel scale: 0 dB
// reaches across, -53 1/3 dB and below nothing).
float levelFraction (float level);

// A drag that started at (x0, y0) with the parameters at the given normalised values; (x, y) is
// the mouse now, (w, h) the view's size. Moving along the rising diagonal (up and to the right)
// moves the threshold, along the falling one (down and to the right) the ratio, twice as fast.
struct Drag
{
    int x0 = 0, y0 = 0;
    float threshold0 = 0.0f, ratio0 = 1.0f;
};
struct Normalised
{
    float threshold, ratio;
};
Normalised dragTo (const Drag& start, int x, int y, int w, int h);
} // namespace TransferCurve

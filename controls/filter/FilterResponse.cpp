/*
 * Maps between the filter view's pixels and its two axes, a log-frequency axis across and a
 * decibel axis up, and evaluates the biquad magnitude response of the low-pass and high-pass
 * filters. responseArea walks the view one pixel column at a time. It turns each column into a
 * frequency with frequencyOfColumn, multiplies the magnitudes of the filters that are on, and
 * places the result with yOfDecibels. drawResponse then fills and strokes that path. The
 * hit-testing helpers handleX, handleY and chooseHandle, and the drag mappings, all share the same
 * axis constants.
 */
#include "controls/filter/FilterResponse.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

#include "core/params/ParameterMappings.h"

namespace FilterResponse
{
float xOfFrequency (float f, float width)
{
    // Log scale: 12 Hz lands at x 0 and each octave above it takes width/11; with width 440, 24 Hz
    // gives 440 * 1 / 11 = 40.
    return width * std::log2 (f / minimumFrequency) / octaves;
}

float yOfDecibels (float dB, float height)
{
    // +24 dB maps to the top (0), 0 dB to half the height and -24 dB to the bottom; with height
    // 200, 12 dB gives 200 - 36 * 200 / 48 = 50.
    return height - (dB + decibelRange) * height / (2.0f * decibelRange);
}

float frequencyOfColumn (int i, float width)
{
    // Inverse of xOfFrequency: column 0 is 12 Hz, and with width 440, column 40 is 12 * 2^(11 * 40
    // / 440) = 24 Hz.
    return minimumFrequency * std::exp2 (octaves * static_cast<float> (i) / width);
}

int handleX (float cutoff, float width)
{
    return static_cast<int> (xOfFrequency (cutoff, width));
}

int handleY (float resonance, float height)
{
    // Same mapping as yOfDecibels with the resonance as the dB value, truncated toward zero rather
    // than rounded.
    return static_cast<int> (height - height / (2.0f * decibelRange) * (decibelRange + resonance));
}

double magnitude (bool lowPass, float f, float g, float at)
{
    // Prewarped bilinear-transform constant for the cutoff; n normalises every coefficient so that
    // a0 is 1.
    const double k = std::tan (juce::MathConstants<double>::pi * f / sampleRate);
    // Resonance in dB becomes Q: 0 dB gives Q 1 and 6 dB gives about 2.
    const double q = std::pow (10.0, g / 20.0);
    const double n = 1.0 / (1.0 + k / q + k * k);
    double b0, b1, b2;
    if (lowPass)
    {
        // These coefficients give unity gain at DC: with z = 1 both numerator and denominator come
        // to 4 k^2 n.
        b0 = k * k * n;
        b1 = 2.0 * b0;
        b2 = b0;
    }
    else
    {
        // These coefficients give unity gain at Nyquist: with z = -1 both numerator and
        // denominator come to 4 n.
        b0 = n;
        b1 = -2.0 * n;
        b2 = n;
    }
    const double a1 = 2.0 * (k * k - 1.0) * n;
    const double a2 = (1.0 - k / q + k * k) * n;

    // The transfer function is multiplied through by z^2, so it is evaluated as (b0 z^2 + b1 z +
    // b2) / (z^2 + a1 z + a2) at z = e^(jw); the factor z^2 has magnitude 1 and leaves |H|
    // unchanged.
    const double w = juce::MathConstants<double>::twoPi * at / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, w), z2 = std::polar (1.0, 2.0 * w);
    return std::abs (b0 * z2 + b1 * z1 + b2) / std::abs (z2 + a1 * z1 + a2);
}

float cutoffForProportion (float p, float min, float max)
{
    // Interpolates between the notes of min and max rather than between the frequencies, then
    // converts back to a frequency; p 0 and p 1 give the ends.
    const float lo = frequencyToNote (min), hi = frequencyToNote (max);
    return noteToFrequency (lo + (hi - lo) * p);
}

float linearForProportion (float p, float min, float max)
{
    return min + (max - min) * p;
}

Handle chooseHandle (bool lowPassOn, bool highPassOn, juce::Point<int> press, juce::Point<int> lowPass,
                     juce::Point<int> highPass)
{
    // With one filter on, that filter's handle takes every press wherever it lands; distance
    // matters only when both are on.
    if (lowPassOn && ! highPassOn)
        return Handle::lowPass;
    if (highPassOn && ! lowPassOn)
        return Handle::highPass;
    if (! lowPassOn && ! highPassOn)
        return Handle::none;

    auto squared = [press] (juce::Point<int> p)
    {
        // Widened to long long so that squaring large pixel offsets cannot overflow int.
        const auto dx = static_cast<long long> (press.x - p.x), dy = static_cast<long long> (press.y - p.y);
        return dx * dx + dy * dy;
    };
    // Strictly greater: when the two distances are equal the press goes to the high-pass handle.
    return squared (highPass) > squared (lowPass) ? Handle::lowPass : Handle::highPass;
}

juce::String readout (float frequency, float resonance)
{
    char text[64];
    // snprintf truncates to the 64-byte buffer; the frequency is rounded to whole hertz and the
    // resonance to one decimal.
    std::snprintf (text, sizeof (text), "%.0f Hz\n%.1f dB", static_cast<double> (frequency),
                   static_cast<double> (resonance));
    return juce::String (text);
}

juce::Path responseArea (bool lowPassOn, float lowCutoff, float lowResonance, bool highPassOn, float highCutoff,
                         float highResonance, float width, float height)
{
    juce::Path path;
    path.startNewSubPath (0.0f, height);
    // One vertex per whole pixel column. The path starts and ends on the bottom edge, so
    // closeSubPath encloses the area under the curve.
    const int columns = static_cast<int> (width);
    for (int i = 0; i < columns; ++i)
    {
        // The axis runs to 12 * 2^11 Hz, which is above the 22050 Hz Nyquist limit; clamping holds
        // those columns at the response just below the limit.
        const float f = std::clamp (frequencyOfColumn (i, width), minimumFrequency, maximumFrequency);
        // Starts at unity gain, so with both filters off the curve is a flat 0 dB line at half the
        // height.
        double m = 1.0;
        if (lowPassOn)
            m *= magnitude (true, lowCutoff, lowResonance, f);
        if (highPassOn)
            m *= magnitude (false, highCutoff, highResonance, f);
        // A response of zero is -infinity dB: the bottom edge.
        const double dB =
            std::clamp (20.0 * std::log10 (m), -static_cast<double> (decibelRange), static_cast<double> (decibelRange));
        path.lineTo (static_cast<float> (i), yOfDecibels (static_cast<float> (dB), height));
    }
    path.lineTo (width, height);
    path.closeSubPath();
    return path;
}
void drawResponse (juce::Graphics& g, const juce::Path& responsePath, const juce::Path& displayPath, bool showDisplay,
                   bool lit, juce::Colour accent, float height, const juce::PathStrokeType& stroke)
{
    const float h = height;
    if (showDisplay)
    {
        // The accent at half its red, green and blue, then set to alpha 0.4, for the live area
        // drawn beneath everything else.
        g.setColour (juce::Colour (static_cast<juce::uint8> (accent.getRed() / 2),
                                   static_cast<juce::uint8> (accent.getGreen() / 2),
                                   static_cast<juce::uint8> (accent.getBlue() / 2), accent.getAlpha())
                         .withAlpha (0.4f));
        g.fillPath (displayPath);
    }

    if (lit)
        g.setGradientFill (juce::ColourGradient (accent, 0.0f, h / 2.0f, accent.withAlpha (0.4f), 0.0f, h, false));
    else
        g.setGradientFill (
            juce::ColourGradient (accent.withAlpha (0.4f), 0.0f, h / 2.0f, accent.withAlpha (0.1f), 0.0f, h, false));
    // The order of layers matters: the live area first, the response area over it, then both
    // outlines last so that neither stroke is covered.
    g.fillPath (responsePath);

    if (showDisplay)
    {
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.strokePath (displayPath, stroke);
    }

    g.setColour (juce::Colours::white);
    g.strokePath (responsePath, stroke);
}
} // namespace FilterResponse

#pragma once

#include <juce_graphics/juce_graphics.h>

// The arithmetic of the double filter control, apart from any component: the axes (12 Hz over
// 11 octaves across, -24..+24 dB up), the magnitude response of its two filters, the mapping of
// a drag to cutoff and resonance, and which handle a press takes.
namespace FilterResponse
{
constexpr float minimumFrequency = 12.0f;
constexpr float octaves = 11.0f;
constexpr float maximumFrequency = 21940.3f; // just below half of 44.1 kHz
constexpr float decibelRange = 24.0f;
constexpr double sampleRate = 44100.0;

float xOfFrequency (float f, float width);
float yOfDecibels (float dB, float height);
// The frequency column i of the curve stands for.
float frequencyOfColumn (int i, float width);
// Handle positions for hit testing: truncated, not clamped.
int handleX (float cutoff, float width);
int handleY (float resonance, float height);

// Magnitude of a second-order low-pass or high-pass filter with the cutoff f and the resonance g
// (in dB, as the filter's Q = 10^(g/20)) at the frequency `at`, for a 44.1 kHz sample rate.
double magnitude (bool lowPass, float f, float g, float at);

// A cutoff between min and max for a proportion 0..1, even on the note scale; a resonance linearly.
float cutoffForProportion (float p, float min, float max);
float linearForProportion (float p, float min, float max);

// Which handle a press takes. Both on: the nearer one, a tie going to the high-pass handle.
enum class Handle
{
    none,
    lowPass,
    highPass
};
Handle chooseHandle (bool lowPassOn, bool highPassOn, juce::Point<int> press, juce::Point<int> lowPass,
                     juce::Point<int> highPass);

// The readout: "12000 Hz" over "-3.0 dB".
juce::String readout (float frequency, float resonance);

// The combined response of the filters that are on, as a closed area under the curve.
juce::Path responseArea (bool lowPassOn, float lowCutoff, float lowResonance, bool highPassOn, float highCutoff,
                         float highResonance, float width, float height);

// Draws a filter view's curves: the area of the live (display) response in the accent halved, when
// shown; the response area in an accent gradient, full when lit and faded otherwise; then the live
// outline in half-transparent white and the response outline in white.
void drawResponse (juce::Graphics& g, const juce::Path& responsePath, const juce::Path& displayPath, bool showDisplay,
                   bool lit, juce::Colour accent, float height, const juce::PathStrokeType& stroke);
} // namespace FilterResponse

#include "controls/library/more/veskal/NoteName.h"

#include "core/params/ParameterMappings.h"

#include <cmath>

namespace NoteName
{
juce::String noteName (int note)
{
    static const char* const names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // A positive remainder for every note, however low (a tiny frequency lies far below note 0).
    const int pitchClass = ((note % 12) + 12) % 12;
    const int octave = note / 12 - 1;
    return juce::String (names[pitchClass]) + juce::String (octave);
}

float noteOfFrequency (float hertz) noexcept
{
    return frequencyToNote (hertz);
}

juce::String frequencyLabel (float hertz)
{
    const float n = noteOfFrequency (hertz);
    // Every finite frequency lies within +-1500; the bound keeps an infinite one a whole number.
    const float r = std::roundf (juce::jlimit (-1500.0f, 1500.0f, n));
    const float deviation = n - r;
    const juce::String deviationText = (deviation > 0.0f ? "+" : "") + juce::String (deviation, 2);
    return noteName (static_cast<int> (r)) + "\n" + deviationText + "\n" + juce::String (hertz, 1) + "Hz";
}
} // namespace NoteName

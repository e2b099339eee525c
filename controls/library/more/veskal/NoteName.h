#pragma once

#include <juce_core/juce_core.h>

// Musical note names and the note scale, as the Veskal view's frequency labels show them.
namespace NoteName
{
// "C4" for note 60, "A4" for 69, "C-126" for -1500 (the note of no frequency): name then octave.
juce::String noteName (int note);
// The note number of a frequency on the note scale; -1500 for a frequency that is not positive.
float noteOfFrequency (float hertz) noexcept;
// The three lines a frequency label shows: note name, deviation from that note in semitones with
// two decimals (a "+" before a positive one), and the frequency with one decimal and "Hz".
juce::String frequencyLabel (float hertz);
} // namespace NoteName

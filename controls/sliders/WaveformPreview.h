#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

// The small curve a waveform knob shows in its centre instead of its value text, for the knob's
// value v and a box (x, y, width, height):
//   "shape"     a raised-cosine pulse whose width follows v (0..100),
//   "warmth"    a tanh saturation curve whose drive follows v (0..100),
//   "waveform…" a cross-fade over a list of shapes ("waveform|sin|saw", default sin, tri, saw,
//               sqr; "cos" also exists; a token "duty" narrows the square over the last part of
//               the range) by v (0..1).
// Any other spec gives an empty path.
juce::Path waveformPreview (const std::string& spec, float v, float x, float y, float width, float height);

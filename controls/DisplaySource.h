#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class DSPKernel;

// The values the audio thread publishes for one parameter slot (meter levels, curve values), as a
// control sees them: a plain pointer into the kernel's display table, taken once when the control
// attaches. A slot without published values, a processor without a kernel or an index outside the
// table gives an empty source, which reads as the fallback instead of being dereferenced.
struct DisplaySource
{
    static DisplaySource find (const DSPKernel* kernel, int index) noexcept;
    static DisplaySource find (juce::AudioProcessorValueTreeState& state, int index) noexcept;

    bool isEmpty() const noexcept { return values == nullptr || count <= 0; }
    // Value i, or the fallback when the source is empty or i lies outside it. Read without a lock:
    // the audio thread writes whole floats.
    float read (int i, float fallback = 0.0f) const noexcept;

    const float* values = nullptr; // not owned; lives as long as the kernel
    int count = 0;
};

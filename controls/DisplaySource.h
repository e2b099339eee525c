#pragma once

#include "core/kernel/DSPKernel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

// The values the audio thread publishes for one parameter slot (meter levels, curve values), as a
// control sees them: a pointer into the kernel's display table, taken once when the control
// attaches, and the only way a control reads those values. A slot without published values, a processor without a kernel or an index outside the
// table gives an empty source, which reads as the fallback instead of being dereferenced.
struct DisplaySource
{
    static DisplaySource find (const DSPKernel* kernel, int index) noexcept;
    static DisplaySource find (juce::AudioProcessorValueTreeState& state, int index) noexcept;

    bool isEmpty() const noexcept { return values == nullptr || count <= 0; }
    // Value i, or the fallback when the source is empty or i lies outside it. Read without a lock:
    // each value is an atomic the audio thread stores whole.
    float read (int i, float fallback = 0.0f) const noexcept;
    // The count values from value first on, or an empty source when this one does not hold them all.
    DisplaySource slice (int first, int length) const noexcept;

    const DisplayValue* values = nullptr; // not owned; lives as long as the kernel
    int count = 0;
    // The kernel's mark that its display values are being read (not owned; may be null).
    std::atomic<bool>* readMark = nullptr;
};

// A published value as a view may use it for geometry: the audio side may publish anything (a
// value that is not a number, an infinity, a huge level), and a view must neither draw nor
// convert it unchecked. Limited to the domain the value stands for, an infinity or a value past
// an end taking that end; nothing for a value that is not a number, which has no place at all.
inline std::optional<float> displayValueWithin (float value, float minimum, float maximum) noexcept
{
    if (std::isnan (value))
        return std::nullopt;
    return std::clamp (value, minimum, maximum);
}

// Copies the first value of each non-empty source into shown and says whether any differed from
// the copy drawn last, so that a view repaints only when a published value changed.
template <std::size_t N>
bool takeNewDisplayValues (const std::array<DisplaySource, N>& sources, std::array<float, N>& shown) noexcept
{
    bool changed = false;
    for (std::size_t k = 0; k < N; ++k)
    {
        if (sources[k].isEmpty())
            continue;
        const float v = sources[k].read (0);
        if (! (shown[k] == v))
        {
            shown[k] = v;
            changed = true;
        }
    }
    return changed;
}

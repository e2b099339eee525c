#include "core/params/ParameterTypes.h"
#include "core/platform/Shortcuts.h"

#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

ParameterRamp::ParameterRamp() : buffer (blockCapacity) {}

void ParameterRamp::post (float value) noexcept
{
    target.store (value, std::memory_order_relaxed);
    changeCounter.fetch_add (1, std::memory_order_release);
}

void ParameterRamp::start (float v, std::uint64_t L, bool roundToInteger) noexcept
{
    target.store (v, std::memory_order_relaxed);
    if (roundToInteger)
        v = std::round (v);

    if (L == 0)
    {
        target.store (v, std::memory_order_relaxed);
        step = 0.0f;
        holdsConstant = false;
    }
    else
    {
        step = (static_cast<float> (remaining) * step + end - v) / static_cast<float> (L);
    }
    end = v;
    remaining = L;
}

void ParameterRamp::startPosted (std::uint32_t counter, std::uint64_t L) noexcept
{
    seenCounter = counter;
    start (target.load (std::memory_order_relaxed), L, false);
}

void ParameterRamp::arrive() noexcept
{
    seenCounter = changeCounter.load (std::memory_order_acquire);
    end = target.load (std::memory_order_relaxed);
    step = 0.0f;
    remaining = 0;
    holdsConstant = false;
}

void ParameterRamp::rampInto (float* out, std::size_t n) noexcept
{
    const float c = end + static_cast<float> (remaining) * step;
    const float lo = std::min (c, end);
    const float hi = std::max (c, end);
    const float s = step;
    // Only the samples still on the way are computed; the ramp holds its end after them (a ramp
    // of a few samples in a long block is mostly a fill).
    const std::size_t moving = n < remaining ? n : static_cast<std::size_t> (remaining);
    for (std::size_t i = 0; i < moving; ++i)
    {
        // Through a 32-bit index (exact below 4096): a 64-bit unsigned to float conversion has
        // no vector instruction and would keep this loop scalar.
        const float v = c - static_cast<float> (static_cast<std::int32_t> (i)) * s;
        out[i] = v < lo ? lo : (v > hi ? hi : v);
    }
    if (moving < n)
        juce::FloatVectorOperations::fill (out + moving, end, n - moving);
    remaining -= moving;
}

void ParameterRamp::fillInto (float* out, std::size_t n) noexcept
{
    n = std::min<std::size_t> (n, static_cast<std::size_t> (capacity));
    if (remaining > 0)
        rampInto (out, n);
    else
        juce::FloatVectorOperations::fill (out, end, n);
    // The ramp's own buffer was not written.
    holdsConstant = false;
}

float* ParameterRamp::refillBlock (std::size_t n, bool& changed) noexcept
{
    n = std::min<std::size_t> (n, static_cast<std::size_t> (capacity));

    if (remaining > 0)
    {
        rampInto (buffer, n);
        changed = true;
        holdsConstant = false;
    }
    else if (! holdsConstant || filledCount != n || ! shortcuts::allowed())
    {
        juce::FloatVectorOperations::fill (buffer, end, n);
        holdsConstant = true;
        filledCount = n;
        changed = true;
    }
    return buffer;
}

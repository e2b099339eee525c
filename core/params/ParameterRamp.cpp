#include "core/params/ParameterTypes.h"
#include "core/platform/Shortcuts.h"

#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

ParameterRamp::Course ParameterRamp::course() const noexcept
{
    // Below 2^63 (always, for ramps of seconds) the signed conversion gives the same value in one
    // instruction, where the unsigned one tests and halves.
    const float count = remaining <= static_cast<std::uint64_t> (std::numeric_limits<std::int64_t>::max())
                            ? static_cast<float> (static_cast<std::int64_t> (remaining))
                            : static_cast<float> (remaining);
    const float c = end + count * step;
    return { c, step, std::min (c, end), std::max (c, end) };
}

void ParameterRamp::rampInto (float* out, std::size_t n) noexcept
{
    const Course k = course();
    // Only the samples still on the way are computed; the ramp holds its end after them (a ramp
    // of a few samples in a long block is mostly a fill). n is at most the block capacity, so
    // the count and the index fit 32 bits: a 64-bit index has no vector conversion to float and
    // would take its lanes in pairs.
    const auto moving = static_cast<std::uint32_t> (n < remaining ? n : static_cast<std::size_t> (remaining));
    for (std::uint32_t i = 0; i < moving; ++i)
        out[i] = k.at (i);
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

float* ParameterRamp::fillFirst (std::size_t n, bool& changed) noexcept
{
    if (remaining == 0 || ! shortcuts::allowed())
        return fillBlock (n, changed);
    n = std::min<std::size_t> (n, static_cast<std::size_t> (capacity));
    // The first value as rampInto writes it, and the same move on.
    buffer[0] = course().at (0);
    remaining -= std::min<std::uint64_t> (n, remaining);
    changed = true;
    holdsConstant = false;
    return buffer;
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

#include "core/dsp/SimpleDelay.h"

#include "core/dsp/BufferRoutines.h"

#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

DelayLine::DelayLine (std::uint64_t size) : capacity (size), samples (static_cast<std::size_t> (size)), silentRun (size)
{
}

SimpleDelay::SimpleDelay (std::uint64_t size) : capacity (size < 2 ? 2 : size), madeCapacity (capacity)
{
    prepare (numChannels, sampleRate);
}

void SimpleDelay::holdDelaysUpTo (std::uint64_t longestDelay) noexcept
{
    // A call stores its input before it reads the samples the delay behind it, so a line that
    // holds the delay without a whole block beside it takes a call in stretches of what is left:
    // at a delay one short of the line, a sample at a time.
    capacity = std::max (madeCapacity, longestDelay + maxBlockSize);
}

void SimpleDelay::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    lines.clear();
    for (int c = 0; c < channels; ++c)
        lines.push_back (std::make_unique<DelayLine> (capacity));
    silentLines = firstLines (lines.size());
}

void SimpleDelay::reset()
{
    for (auto& l : lines)
    {
        juce::FloatVectorOperations::clear (l->samples, static_cast<std::size_t> (l->capacity));
        l->lastCount = 0;
        l->silentRun = l->capacity;
    }
    silentLines = firstLines (lines.size());
}

void SimpleDelay::process (float* buffer, std::size_t numSamples, std::size_t channel, SimpleDelayParameters params)
{
    process (buffer, buffer, numSamples, channel, params);
}

void SimpleDelay::process (const float* input, float* output, std::size_t numSamples, std::size_t channel,
                           SimpleDelayParameters params)
{
    if (channel >= lines.size())
        return;

    // With no delay in place the samples read back are the ones just stored.
    if (heldDelay (*lines[channel], params) == 0 && input == output && shortcuts::allowed())
    {
        processInto (input, numSamples, channel, params, [] (const float*, std::size_t, std::size_t) {});
        return;
    }
    processInto (input, numSamples, channel, params,
                 [output] (const float* delayed, std::size_t offset, std::size_t count)
                 { copyBlock (delayed, output + offset, count); });
}

void SimpleDelay::processSilence (float* buffer, std::size_t numSamples, std::size_t channel,
                                  SimpleDelayParameters params) noexcept
{
    if (passSilence (numSamples, channel))
        return;
    // The buffer is read before it is written, one stretch at a time.
    processInto (
        buffer, numSamples, channel, params,
        [buffer] (const float* delayed, std::size_t offset, std::size_t count)
        { copyBlock (delayed, buffer + offset, count); },
        true);
}

bool SimpleDelay::passSilence (std::size_t numSamples, std::size_t channel) noexcept
{
    if (channel >= lines.size() || channel >= 64 || (silentLines >> channel & 1) == 0 || ! shortcuts::allowed())
        return false;
    DelayLine& line = *lines[channel];
    // A call longer than the line wraps it more than once (a division only then).
    const std::uint64_t next = line.writePosition + numSamples;
    if (next < line.capacity)
        line.writePosition = next;
    else
        line.writePosition = numSamples < line.capacity ? next - line.capacity : next % line.capacity;
    line.lastCount = numSamples;
    ++silentCalls;
    return true;
}

std::size_t SimpleDelay::heldDelay (const DelayLine& line, SimpleDelayParameters params) const noexcept
{
    const auto size = static_cast<std::int64_t> (line.capacity);
    return static_cast<std::size_t> (std::clamp<std::int64_t> (params.delaySamples, 0, size - 1));
}

void SimpleDelay::store (DelayLine& line, std::size_t channel, const float* input, std::size_t k, bool silent) noexcept
{
    line.silentRun = silent ? std::min<std::uint64_t> (line.silentRun + k, line.capacity) : 0;
    if (channel < 64)
    {
        const std::uint64_t bit = std::uint64_t { 1 } << channel;
        silentLines = line.silentRun >= line.capacity ? silentLines | bit : silentLines & ~bit;
    }
    const auto size = static_cast<std::size_t> (line.capacity);
    const auto w = static_cast<std::size_t> (line.writePosition);
    const std::size_t first = std::min (k, size - w);
    // The input is never the line.
    copyBlock (input, line.samples + w, first);
    copyBlock (input + first, line.samples, k - first);
    // k is at most size: one wrap at most, without a division.
    const std::size_t next = w + k;
    line.writePosition = next >= size ? next - size : next;
}

#include "core/dsp/SimpleDelay.h"

#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

DelayLine::DelayLine (std::uint64_t size) : capacity (size), samples (static_cast<std::size_t> (size)) {}

SimpleDelay::SimpleDelay (std::uint64_t size) : capacity (size < 2 ? 2 : size)
{
    prepare (numChannels, sampleRate);
}

void SimpleDelay::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    lines.clear();
    for (int c = 0; c < channels; ++c)
        lines.push_back (std::make_unique<DelayLine> (capacity));
}

void SimpleDelay::reset()
{
    for (auto& l : lines)
    {
        juce::FloatVectorOperations::clear (l->samples, static_cast<std::size_t> (l->capacity));
        l->lastCount = 0;
    }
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

    DelayLine& line = *lines[channel];
    const std::size_t size = static_cast<std::size_t> (line.capacity);
    const std::size_t d = static_cast<std::size_t> (
        std::clamp<std::int64_t> (params.delaySamples, 0, static_cast<std::int64_t> (size) - 1));

    // Each stretch first stores its input, then reads the samples d behind it; a stretch no longer
    // than size - d cannot overwrite a sample it still has to read.
    const std::size_t stretch = size - d;
    std::size_t w = static_cast<std::size_t> (line.writePosition);
    for (std::size_t p = 0; p < numSamples; p += stretch)
    {
        const std::size_t k = std::min (stretch, numSamples - p);
        const float* x = input + p;
        float* y = output + p;

        const std::size_t first = std::min (k, size - w);
        vec::copy (x, line.samples + w, first);
        vec::copy (x + first, line.samples, k - first);

        // With no delay the samples read back are the ones just stored.
        if (d > 0 || x != y)
        {
            const std::size_t r = (w + size - d) % size;
            const std::size_t firstOut = std::min (k, size - r);
            vec::copy (line.samples + r, y, firstOut);
            vec::copy (line.samples, y + firstOut, k - firstOut);
        }

        w = (w + k) % size;
    }
    line.writePosition = w;
    line.lastCount = numSamples;
}

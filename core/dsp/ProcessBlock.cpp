/*
 * Expands a constant setting into scratch for per-sample readers, and keeps the rate that prepare
 * sets, which timeConstantCoefficient then reads.
 */
#include "core/dsp/ProcessBlock.h"

#include "core/dsp/BufferRoutines.h"

#include <juce_audio_basics/juce_audio_basics.h>

const float* ParamValue::valuesFor (std::size_t n, float* scratch) const noexcept
{
    if (useBuffer)
        return buffer;
    // Scratch must hold at least n floats.
    juce::FloatVectorOperations::fill (scratch, value, n);
    return scratch;
}

void ProcessBlock::prepare (int channels, double rate)
{
    numChannels = channels;
    sampleRate = rate;
}

float ProcessBlock::timeConstantCoefficient (float milliseconds) const noexcept
{
    return ::timeConstantCoefficient (milliseconds, sampleRate);
}

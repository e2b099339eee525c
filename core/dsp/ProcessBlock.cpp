#include "core/dsp/ProcessBlock.h"

#include "core/dsp/BufferRoutines.h"

void ProcessBlock::prepare (int channels, double rate)
{
    numChannels = channels;
    sampleRate = rate;
}

float ProcessBlock::timeConstantCoefficient (float milliseconds) const noexcept
{
    return ::timeConstantCoefficient (milliseconds, sampleRate);
}

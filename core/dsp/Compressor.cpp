#include "core/dsp/Compressor.h"

#include "core/platform/VectorOps.h"

#include <algorithm>

Compressor::Compressor() : targetGain (ProcessBlock::maxBlockSize) {}

void Compressor::prepare (int numChannels, double rate)
{
    channels = std::clamp (numChannels, 0, maxChannels);
    level.prepare (numChannels, rate);
    envelope.prepare (rate);
    makeUp.prepare (rate);
    lookAhead.prepare (numChannels, rate);
    reductionMeter.prepare (numChannels, rate);
}

void Compressor::reset()
{
    lookAhead.reset();
}

void Compressor::processDynamics (float* const* detector, const float* const* input, float* const* main,
                                  float* const* dry, std::size_t numSamples, const CompressorParameters& p,
                                  const LookAheadMix& mix) noexcept
{
    const std::size_t n = std::min (numSamples, ProcessBlock::maxBlockSize);
    const float* levelDb = level.process (detector, channels, n);
    curve.process (levelDb, targetGain, n, p.threshold, p.ratio, p.knee);
    float* gain = envelope.process (targetGain, n, p.attack.at (0), p.release.at (0));
    const float* makeUpGain = makeUp.process (gain, n, p.threshold, p.ratio);
    lookAhead.process (input, dry, main, channels, n, p.lookAheadSamples, gain, makeUpGain, mix);

    // Every channel takes the same gain, so every channel's reduction reads the same.
    if (! meterReduction)
        return;
    if (channels > 0)
        reductionMeter.process (gain, n, 0, {});
    for (int c = 1; c < channels; ++c)
        reductionMeter.levels[c] = reductionMeter.levels[0];
}

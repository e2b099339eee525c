#include "core/dsp/DynamicsProcessBlock.h"

#include "core/dsp/AttackReleaseEnvelope.h"
#include "core/params/ParameterTypes.h"
#include "core/platform/VectorOps.h"

#include <algorithm>
#include <limits>

template <typename P>
DynamicsProcessBlock<P>::DynamicsProcessBlock()
    : reductionMeter (new PeakMeter (true)),
      envelope (vec::allocate (maxBlockSize)),
      levelRamp (new ParameterRamp()),
      detectorMeter (new PeakMeter (false)),
      levelBuffer (vec::allocate (maxBlockSize)),
      gainBuffer (vec::allocate (maxBlockSize)),
      lookAheadDelay (new SimpleDelay (5000)),
      smoother (new BiquadFilter (BiquadFilter::lowPass))
{
    // The level starts at silence: a ramp from 0 dBFS would pull the first samples of a new block
    // into reduction.
    levelRamp->post (silenceDb);
    levelRamp->arrive();

    smoother->prepare (1, sampleRate);
    smoother->blockSize = maxBlockSize;
    smoother->settleAt (0, envelopeState, smoothing());
}

template <typename P>
DynamicsProcessBlock<P>::~DynamicsProcessBlock()
{
    delete reductionMeter;
    vec::release (envelope);
    delete levelRamp;
    delete detectorMeter;
    vec::release (levelBuffer);
    vec::release (gainBuffer);
    delete lookAheadDelay;
    delete smoother;
}

template <typename P>
BiquadFilterParameters DynamicsProcessBlock<P>::smoothing() const noexcept
{
    return { ParamValue::constant (200.0f), ParamValue::constant (-3.0f), ParamValue::constant (0.0f) };
}

template <typename P>
int DynamicsProcessBlock<P>::activeChannels() const noexcept
{
    return std::clamp (numChannels, 0, maxChannels);
}

template <typename P>
void DynamicsProcessBlock<P>::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    detectorMeter->prepare (channels, rate);
    reductionMeter->prepare (channels, rate);
    lookAheadDelay->prepare (channels, rate);
    smoother->prepare (1, rate);
    smoother->blockSize = maxBlockSize;
    // The smoother's memory starts over with the new rate; it starts at rest on the envelope
    // reached so far rather than fading the signal in from zero.
    smoother->settleAt (0, envelopeState, smoothing());
}

template <typename P>
void DynamicsProcessBlock<P>::reset()
{
    lookAheadDelay->reset();
}

template <typename P>
float DynamicsProcessBlock<P>::releaseTime (float* const*, std::size_t, P params)
{
    return params.release.at (0);
}

template <typename P>
void DynamicsProcessBlock<P>::processDynamics (float* const* detector, const float* const* input, float* const* main,
                                               float* const* dry, std::size_t numSamples, P params)
{
    const std::size_t n = std::min (numSamples, maxBlockSize);
    const int channels = activeChannels();

    // Attack and release coefficients of the call.
    const float attackCoefficient = attackCoefficients.of (params.attack.at (0), *this);
    const float releaseCoefficient = releaseCoefficients.of (releaseTime (detector, n, params), *this);

    // 1-2. Detector level, linked over the channels and approached over a few samples. A long
    // call is taken in stretches of the meter's window, so an early transient is not lost.
    const auto rampLength = static_cast<std::uint64_t> (static_cast<double> (levelRampSeconds) * sampleRate);
    for (std::size_t p = 0; p < n; p += detectionStretch)
    {
        const std::size_t k = std::min (detectionStretch, n - p);
        float level = -std::numeric_limits<float>::infinity();
        for (int c = 0; c < channels; ++c)
        {
            detectorMeter->process (detector[c] + p, k, static_cast<std::size_t> (c), {});
            level = std::max (level, detectorMeter->levels[c]);
        }
        if (channels == 0)
            level = silenceDb;

        if (level != levelRamp->target.load (std::memory_order_relaxed))
            levelRamp->post (level);
        levelRamp->pickUp (rampLength);
        levelRamp->fillInto (levelBuffer + p, k);
    }

    // 3. Static curve. 4-5. Attack and release, stretch by stretch as well, so that the envelope
    // comes out the same whatever the call length around a stretch.
    computeGain (levelBuffer, gainBuffer, n, params);
    for (std::size_t p = 0; p < n; p += detectionStretch)
    {
        const std::size_t k = std::min (detectionStretch, n - p);
        envelopeState = AttackReleaseEnvelope::follow (gainBuffer + p, envelope + p, k, attackCoefficient,
                                                       releaseCoefficient, envelopeState);
    }

    // 6. Smoothing. The filter's small overshoot must not turn a deep reduction into a negative
    // gain (an inverted signal), so the smoothed gain is held at 0 or above.
    smoother->process (envelope, n, 0, smoothing());
    vec::clamp (envelope, 0.0f, std::numeric_limits<float>::max(), envelope, n);

    // 7. Make-up.
    computeMakeUp (n, envelope, params);

    // 8-9. Look-ahead (the delayed signal is the dry path), gain and make-up, reduction meter.
    const SimpleDelayParameters delay { params.lookAheadSamples };
    const float* makeUp = makeUpGains();
    for (int c = 0; c < channels; ++c)
    {
        const auto ch = static_cast<std::size_t> (c);
        float* m = main[c];
        const float* d = dry[c];
        lookAheadDelay->process (input[c], dry[c], n, ch, delay);
        if (makeUp != nullptr)
            for (std::size_t i = 0; i < n; ++i)
                m[i] = d[i] * envelope[i] * makeUp[i];
        else
            for (std::size_t i = 0; i < n; ++i)
                m[i] = d[i] * envelope[i];
    }
    // Every channel takes the same gain, so every channel's reduction reads the same.
    if (channels > 0)
        reductionMeter->process (envelope, n, 0, {});
    for (int c = 1; c < channels; ++c)
        reductionMeter->levels[c] = reductionMeter->levels[0];
}

template class DynamicsProcessBlock<CompressorParameters>;

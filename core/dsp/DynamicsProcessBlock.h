#pragma once

#include "core/dsp/BiquadFilter.h"
#include "core/dsp/DynamicsParameters.h"
#include "core/dsp/PeakMeter.h"
#include "core/dsp/SimpleDelay.h"

#include <limits>

struct ParameterRamp;

// The generic gain-computing block. From the detector signal it takes one level for all channels
// (the peak of the last 1024 samples over every channel, so the channels stay linked), turns it
// into a gain per sample through the product's static curve, shapes that gain with attack and
// release and a 200 Hz smoothing filter, delays the main signal by the look-ahead, keeps a copy
// of the delayed signal as the dry path, applies the gain and meters the reduction.
template <typename P>
class DynamicsProcessBlock : public MultiChannelProcessBlock<DynamicsParameters>
{
public:
    // The detector level is taken at least once per this many samples, whatever the call length.
    static constexpr std::size_t detectionStretch = PeakMeter::windowLength;
    static constexpr int maxChannels = 2;
    // The detector level of silence (the meters' floor), dB.
    static constexpr float silenceDb = -120.0f;

    DynamicsProcessBlock();
    ~DynamicsProcessBlock() override;
    DynamicsProcessBlock (const DynamicsProcessBlock&) = delete;
    DynamicsProcessBlock& operator= (const DynamicsProcessBlock&) = delete;

    void prepare (int channels, double rate) override;
    // Clears the look-ahead history only; the gain reduction carries on where it was.
    void reset() override;
    void process (float*, std::size_t, std::size_t, DynamicsParameters) override {}

    // detector[c] is read; main[c] becomes the delayed, gain-reduced signal; dry[c] the delayed
    // signal before any gain. n is at most maxBlockSize; one buffer per channel.
    void processDynamics (float* const* detector, float* const* main, float* const* dry, std::size_t numSamples,
                          P params)
    {
        processDynamics (detector, main, main, dry, numSamples, params);
    }
    // The same with the main signal read from input[c] (which may be main[c]).
    virtual void processDynamics (float* const* detector, const float* const* input, float* const* main,
                                  float* const* dry, std::size_t numSamples, P params);
    // The release time of the call in ms.
    virtual float releaseTime (float* const* detector, std::size_t numSamples, P params);
    // levelDb to the target gain per sample (linear).
    virtual void computeGain (const float* levelDb, float* gainOut, std::size_t numSamples, P params) = 0;
    virtual void computeMakeUp (std::size_t numSamples, const float* envelopeIn, P params) {}

    float levelRampSeconds = 0.0001f;
    PeakMeter* reductionMeter;
    float* envelope;
    // Unity gain at rest: a new block applies no reduction until the detector asks for some.
    float envelopeState = 1.0f;
    ParameterRamp* levelRamp;
    PeakMeter* detectorMeter;
    float* levelBuffer;
    float* gainBuffer;
    SimpleDelay* lookAheadDelay;
    BiquadFilter* smoother;

protected:
    // The coefficient of the time asked for last (at the rate it was asked at): settings that
    // hold still cost no division per call.
    struct CoefficientCache
    {
        float of (float milliseconds, const ProcessBlock& block) noexcept
        {
            if (milliseconds != time || block.sampleRate != rate)
            {
                time = milliseconds;
                rate = block.sampleRate;
                coefficient = block.timeConstantCoefficient (milliseconds);
            }
            return coefficient;
        }

        float time = std::numeric_limits<float>::quiet_NaN();
        double rate = 0.0;
        float coefficient = 1.0f;
    };
    CoefficientCache attackCoefficients, releaseCoefficients;

    int activeChannels() const noexcept;
    // The make-up gain per sample that computeMakeUp left for this call, or null for none: it is
    // applied in the same pass as the reduction.
    virtual const float* makeUpGains() const noexcept { return nullptr; }
    BiquadFilterParameters smoothing() const noexcept;
};

#pragma once

#include "core/dsp/DynamicsProcessBlock.h"
#include "core/dsp/OnePoleSmoother.h"

// The product's dynamics block: downward compression with a soft knee, and make-up gain that is
// off, passive (half the static reduction of a full-scale input) or active (follows the applied
// reduction with a 100 ms smoothing).
class Compressor : public DynamicsProcessBlock<CompressorParameters>
{
public:
    enum MakeUpMode : int
    {
        makeUpOff = 0,
        makeUpPassive = 1,
        makeUpActive = 2
    };

    // The deepest gain change the curve asks for, and the largest boost, in dB.
    static constexpr float deepestReductionDb = -90.0f;
    static constexpr float largestBoostDb = 20.0f;

    Compressor();
    ~Compressor() override;

    float releaseTime (float* const* detector, std::size_t numSamples, CompressorParameters params) override;
    void computeGain (const float* levelDb, float* gainOut, std::size_t numSamples, CompressorParameters params) override;
    void computeMakeUp (std::size_t numSamples, const float* envelopeIn, CompressorParameters params) override;

    std::int32_t makeUpMode = makeUpOff;
    float makeUpDb = 0.0f;
    float smoothedReductionDb = 0.0f;
    float* makeUpGain;
    float* reductionDb;
    bool sidechainActive = false;

protected:
    const float* makeUpGains() const noexcept override;

private:
    // Make-up applies: asked for, and not keyed by the sidechain.
    bool makeUpApplies() const noexcept { return ! sidechainActive && makeUpMode != makeUpOff; }
    // The values of a setting for n samples: its own buffer, or the constant written out.
    const float* valuesOf (const ParamValue& v, float* scratch, std::size_t n) const noexcept;

    float* scratch[3];
    OnePoleSmoother reductionSmoother;
};

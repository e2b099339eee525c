#pragma once

#include "core/dsp/ProcessBlock.h"
#include "core/platform/AlignedBuffer.h"
#include "core/platform/InlineIntoClones.h"

#include <limits>

// One mixed sample: the dry and the wet signal weighed by the gains DryWet computes. The mix stage
// and the look-ahead's pass (which mixes as it applies the gain, when one pair of gains holds for
// the block) both mix through this, so the two give the same output for the same gains.
OSTREL_INLINE_INTO_CLONES float mixDryWet (float dry, float wet, float dryGain, float wetGain) noexcept
{
    return dry * dryGain + wet * wetGain;
}

// The gains of a dry/wet mix per sample. The crossfade law (optionally raised to a power) or the
// linear law: the kernel uses the linear one.
class DryWet : public ProcessBlock
{
public:
    DryWet();
    DryWet (const DryWet&) = delete;
    DryWet& operator= (const DryWet&) = delete;

    void reset() override {}

    // mixAmount, dryGain and wetGain for n samples of a mix given in percent (0 dry, 100 wet).
    void computeGains (const float* mixPercent, std::size_t n) noexcept;
    // The same for one mix held over n samples. The gains of the mix computed last (under the
    // same law, for at least n samples) are still in place and are kept as they are.
    void computeGains (float mixPercent, std::size_t n) noexcept;
    // out[i] = dry[i] * dryGain[i] + wet[i] * wetGain[i]; out may alias either input.
    void apply (const float* dry, const float* wet, float* out, std::size_t n) const noexcept;

    AlignedBuffer mixAmount;
    AlignedBuffer dryGain;
    AlignedBuffer wetGain;
    AlignedBuffer exponent;
    bool crossfade = true;
    bool powerLaw = true;

private:
    // The held mix the gains were last computed for, its length and law; NaN when they follow a ramp.
    float heldMix = std::numeric_limits<float>::quiet_NaN();
    std::size_t heldCount = 0;
    bool heldCrossfade = true, heldPowerLaw = true;
};

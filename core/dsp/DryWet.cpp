/*
 * Computes per-sample dry and wet gains from a mix in percent and mixes two signals with them.
 * computeGains must run before apply. The held-mix overload skips the work when mix, length and
 * law match the last call. A NaN heldMix marks gains that follow a ramp, so apply reads them per
 * sample.
 */
#include "core/dsp/DryWet.h"

#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

DryWet::DryWet() : mixAmount (maxBlockSize), dryGain (maxBlockSize), wetGain (maxBlockSize), exponent (maxBlockSize)
{
    // The power law raises each gain to this exponent, 1.5 at every sample.
    juce::FloatVectorOperations::fill (exponent, 1.5f, maxBlockSize);
}

void DryWet::computeGains (float mixPercent, std::size_t n) noexcept
{
    n = std::min (n, maxBlockSize);
    // n <= heldCount means gains for at least n samples are already in place.
    if (mixPercent == heldMix && n <= heldCount && crossfade == heldCrossfade && powerLaw == heldPowerLaw
        && shortcuts::allowed())
        return;

    juce::FloatVectorOperations::fill (mixAmount, mixPercent, n);
    // The per-sample overload sets heldMix to NaN, so heldMix must be stored after it.
    computeGains (mixAmount, n);
    heldMix = mixPercent;
    heldCount = n;
    heldCrossfade = crossfade;
    heldPowerLaw = powerLaw;
}

void DryWet::computeGains (const float* mixPercent, std::size_t n) noexcept
{
    n = std::min (n, maxBlockSize);
    heldMix = std::numeric_limits<float>::quiet_NaN();
    juce::FloatVectorOperations::multiply (mixAmount, mixPercent, 0.01f, n);
    vec::clamp (mixAmount, 0.0f, 1.0f, mixAmount, n);

    if (crossfade)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            // A mix of 25% gives amount 0.25, w 0.5 and d 1.5, which is held at 1. Under the power
            // law the wet gain becomes 0.5^1.5, about 0.354.
            const float w = 2.0f * mixAmount[i];
            const float d = 2.0f - 2.0f * mixAmount[i];
            wetGain[i] = w > 1.0f ? 1.0f : w;
            dryGain[i] = d > 1.0f ? 1.0f : d;
        }
        if (powerLaw)
        {
            vec::pow (wetGain, exponent, wetGain, n);
            vec::pow (dryGain, exponent, dryGain, n);
        }
    }
    else
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            wetGain[i] = mixAmount[i];
            dryGain[i] = 1.0f - mixAmount[i];
        }
    }
}

void DryWet::apply (const float* dry, const float* wet, float* out, std::size_t n) const noexcept
{
    n = std::min (n, maxBlockSize);
    // A held mix fills every sample with the same pair, so index 0 stands for all.
    if (! std::isnan (heldMix))
    {
        // A held mix has one pair of gains: the same products without reading them per sample.
        const float d = dryGain[0], w = wetGain[0];
        for (std::size_t i = 0; i < n; ++i)
            out[i] = mixDryWet (dry[i], wet[i], d, w);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] = mixDryWet (dry[i], wet[i], dryGain[i], wetGain[i]);
}

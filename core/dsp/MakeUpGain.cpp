#include "core/dsp/MakeUpGain.h"

#include "core/dsp/BufferRoutines.h"
#include "core/dsp/StaticCurve.h"
#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

MakeUpGain::MakeUpGain() : gain (ProcessBlock::maxBlockSize), reductionDb (ProcessBlock::maxBlockSize)
{
    for (auto& s : scratch)
        s = AlignedBuffer (ProcessBlock::maxBlockSize);
    juce::FloatVectorOperations::fill (gain, 1.0f, ProcessBlock::maxBlockSize);
    prepare (sampleRate);
}

void MakeUpGain::prepare (double rate) noexcept
{
    sampleRate = rate;
    // The active make-up's smoothing has one setting per rate, worked out here rather than per call.
    reductionSmoother.setCoefficient (std::min (timeConstantCoefficient (100.0f, sampleRate), 1.0f));
    settled = false;
}

const float* MakeUpGain::process (const float* env, std::size_t numSamples, const ParamValue& threshold,
                                  const ParamValue& ratio, bool envelopeHeld) noexcept
{
    const std::size_t n = std::min (numSamples, ProcessBlock::maxBlockSize);
    if (! applies())
    {
        settled = false;
        smoothedReductionDb = 0.0f;
        makeUpDb = 0.0f;
        return nullptr;
    }
    if (n == 0)
        return gain;

    if (mode == passive)
    {
        // Steady settings met in the last call of this length: the gains are in place already.
        const bool steady = ! threshold.useBuffer && ! ratio.useBuffer;
        if (steady && passiveLength == n && threshold.value == passiveThreshold && ratio.value == passiveRatio
            && shortcuts::allowed())
        {
            makeUpDb = passiveDb;
            smoothedReductionDb = -makeUpDb;
            return gain;
        }

        // Half the static reduction of a 0 dBFS input.
        const float* T = threshold.valuesFor (n, scratch[0]);
        const float* R = ratio.valuesFor (n, scratch[1]);
        for (std::size_t i = 0; i < n; ++i)
            reductionDb[i] = 0.5f * (T[i] / R[i] - T[i]);
        makeUpDb = reductionDb[n - 1];
        smoothedReductionDb = -makeUpDb;
        vec::expOfScaled (reductionDb, decibelsToExponent, gain, n);
        settled = false;
        passiveLength = steady ? n : 0;
        passiveThreshold = threshold.value;
        passiveRatio = ratio.value;
        passiveDb = makeUpDb;
        return gain;
    }
    // The active make-up writes the gains of its own.
    passiveLength = 0;

    // The call before held one envelope value, and its smoothing had settled on it to the last
    // bit: the same envelope again over the same length gives the gains still in place.
    const bool held = envelopeHeld && shortcuts::allowed();
    if (held && settled && n == settledLength && sameBits (smoothedReductionDb, settledReductionDb)
        && sameBits (env[0], settledEnvelope))
    {
        ++settledCalls;
        return gain;
    }
    const float from = smoothedReductionDb;

    // Active: the applied reduction in dB. The curve never asks for more than its deepest
    // reduction, so the make-up never answers more than that either, even when the smoothed gain
    // touches zero.
    constexpr float floorGain = 3.16227766e-5f; // 10^(deepestReductionDb / 20)
    static_assert (StaticCurve::deepestReductionDb == -90.0f, "floorGain follows the deepest reduction");
    // A held envelope has one reduction: the pass is element by element, so its first value is
    // every value.
    if (held)
    {
        vec::decibelsOf (env, floorGain, reductionDb, 1);
        std::fill_n (reductionDb.data() + 1, n - 1, reductionDb[0]);
    }
    else
    {
        vec::decibelsOf (env, floorGain, reductionDb, n);
    }

    float s = reductionSmoother.run (reductionDb, reductionDb, n, smoothedReductionDb);
    // A smoothing that has settled on no reduction decays towards zero; it is cleared before it
    // reaches the denormal range.
    if (std::fabs (s) < 1.0e-12f)
        s = 0.0f;
    smoothedReductionDb = s;
    makeUpDb = -s;

    // The make-up answers the smoothed reduction: 10^(-reduction / 20).
    vec::expOfScaled (reductionDb, -decibelsToExponent, gain, n);

    settled = held && sameBits (s, from);
    settledLength = n;
    settledEnvelope = env[0];
    settledReductionDb = s;
    return gain;
}

// Audio code never reads the floating-point exception flags; without this GCC keeps the selects
// of the loops below as branches and leaves the loops scalar.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC optimize ("no-trapping-math")
#endif

#include "core/dsp/Compressor.h"

#include "core/dsp/BufferRoutines.h"
#include "core/platform/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

Compressor::Compressor()
    : makeUpGain (vec::allocate (maxBlockSize)),
      reductionDb (vec::allocate (maxBlockSize))
{
    for (auto*& s : scratch)
        s = vec::allocate (maxBlockSize);
    vec::fill (makeUpGain, 1.0f, maxBlockSize);
}

Compressor::~Compressor()
{
    vec::release (makeUpGain);
    vec::release (reductionDb);
    for (auto* s : scratch)
        vec::release (s);
}

const float* Compressor::valuesOf (const ParamValue& v, float* buffer, std::size_t n) const noexcept
{
    if (v.useBuffer)
        return v.buffer;
    vec::fill (buffer, v.value, n);
    return buffer;
}

const float* Compressor::makeUpGains() const noexcept
{
    // No make-up is a gain of exactly 1: the multiply is left out.
    return makeUpApplies() ? makeUpGain : nullptr;
}

float Compressor::releaseTime (float* const* detector, std::size_t numSamples, CompressorParameters params)
{
    return DynamicsProcessBlock::releaseTime (detector, numSamples, params);
}

namespace
{
// The static curve's gain change for level x, as the exponent of e: exp of it is the linear gain.
inline float curveExponent (float x, float T, float R, float W) noexcept
{
    const float d = x - T;
    const float above = T + d / R;
    const float t = d + W;
    const float inKnee = x + (1.0f / R - 1.0f) * t * t / (4.0f * (W > 1.0e-6f ? W : 1.0e-6f));
    const float y = d < -W ? x : (d > W ? above : inKnee);
    // An infinite detector level gives inf - inf: it asks for the deepest reduction rather than
    // letting a NaN into the envelope, where it would stay.
    float change = y - x;
    change = ! (change >= Compressor::deepestReductionDb)
                 ? Compressor::deepestReductionDb
                 : (change > Compressor::largestBoostDb ? Compressor::largestBoostDb : change);
    return change * decibelsToExponent;
}
} // namespace

void Compressor::computeGain (const float* x, float* out, std::size_t numSamples, CompressorParameters params)
{
    const std::size_t n = std::min (numSamples, maxBlockSize);

    if (! params.threshold.useBuffer && ! params.ratio.useBuffer && ! params.knee.useBuffer)
    {
        // Steady settings: the detector level holds one value for most of a block (it ramps only
        // for a few samples after a change), so the curve is evaluated once per run of equal
        // levels. Each value is the one the per-sample path gives for that level.
        // The runs' exponents are gathered first and taken through one block exponential.
        const float T = params.threshold.value, R = params.ratio.value, W = params.knee.value;
        float* gains = scratch[0];
        float* lengths = scratch[1]; // whole numbers below 2^24: exact as floats
        std::size_t runs = 0;
        for (std::size_t i = 0; i < n;)
        {
            const float level = x[i];
            const std::size_t j = i + 1 + vec::leadingEqual (x + i + 1, level, n - i - 1);
            gains[runs] = curveExponent (level, T, R, W);
            lengths[runs] = static_cast<float> (j - i);
            ++runs;
            i = j;
        }
        vec::exp (gains, gains, runs);
        std::size_t at = 0;
        for (std::size_t r = 0; r < runs; ++r)
        {
            const auto length = static_cast<std::size_t> (lengths[r]);
            vec::fill (out + at, gains[r], length);
            at += length;
        }
        return;
    }

    const float* T = valuesOf (params.threshold, scratch[0], n);
    const float* R = valuesOf (params.ratio, scratch[1], n);
    const float* W = valuesOf (params.knee, scratch[2], n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = curveExponent (x[i], T[i], R[i], W[i]);
    vec::exp (out, out, n);
}

void Compressor::computeMakeUp (std::size_t numSamples, const float* env, CompressorParameters params)
{
    const std::size_t n = std::min (numSamples, maxBlockSize);
    if (n == 0)
        return;

    if (! makeUpApplies())
    {
        smoothedReductionDb = 0.0f;
        makeUpDb = 0.0f;
        return;
    }

    if (makeUpMode == makeUpPassive)
    {
        // Half the static reduction of a 0 dBFS input.
        const float* T = valuesOf (params.threshold, scratch[0], n);
        const float* R = valuesOf (params.ratio, scratch[1], n);
        for (std::size_t i = 0; i < n; ++i)
            reductionDb[i] = 0.5f * (T[i] / R[i] - T[i]);
        makeUpDb = reductionDb[n - 1];
        smoothedReductionDb = -makeUpDb;
        vec::mulC (reductionDb, decibelsToExponent, makeUpGain, n);
        vec::exp (makeUpGain, makeUpGain, n);
        return;
    }

    if (makeUpMode != makeUpActive)
        return;

    // The applied reduction in dB. The curve never asks for more than deepestReductionDb, so the
    // make-up never answers more than that either, even when the smoothed gain touches zero.
    constexpr float floorGain = 3.16227766e-5f; // 10^(deepestReductionDb / 20)
    vec::clamp (env, floorGain, std::numeric_limits<float>::max(), reductionDb, n);
    vec::log10 (reductionDb, reductionDb, n);
    vec::mulC (reductionDb, 20.0f, reductionDb, n);

    reductionSmoother.setCoefficient (std::min (timeConstantCoefficient (100.0f), 1.0f));
    float s = reductionSmoother.run (reductionDb, reductionDb, n, smoothedReductionDb);
    // A smoothing that has settled on no reduction decays towards zero; it is cleared before it
    // reaches the denormal range.
    if (std::fabs (s) < 1.0e-12f)
        s = 0.0f;
    smoothedReductionDb = s;
    makeUpDb = -s;

    // The make-up answers the smoothed reduction: 10^(-reduction / 20).
    vec::mulC (reductionDb, -decibelsToExponent, makeUpGain, n);
    vec::exp (makeUpGain, makeUpGain, n);
}

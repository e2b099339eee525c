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

void Compressor::processDynamics (float* const* detector, float* const* main, float* const* dry,
                                  std::size_t numSamples, CompressorParameters params)
{
    DynamicsProcessBlock::processDynamics (detector, main, dry, numSamples, params);
    const std::size_t n = std::min (numSamples, maxBlockSize);
    for (int c = 0; c < activeChannels(); ++c)
        vec::mul (main[c], makeUpGain, main[c], n);
}

float Compressor::releaseTime (float* const* detector, std::size_t numSamples, CompressorParameters params)
{
    return DynamicsProcessBlock::releaseTime (detector, numSamples, params);
}

void Compressor::computeGain (const float* x, float* out, std::size_t numSamples, CompressorParameters params)
{
    const std::size_t n = std::min (numSamples, maxBlockSize);
    const float* T = valuesOf (params.threshold, scratch[0], n);
    const float* R = valuesOf (params.ratio, scratch[1], n);
    const float* W = valuesOf (params.knee, scratch[2], n);

    for (std::size_t i = 0; i < n; ++i)
    {
        const float d = x[i] - T[i];
        const float w = W[i];
        const float above = T[i] + d / R[i];
        const float t = d + w;
        const float inKnee = x[i] + (1.0f / R[i] - 1.0f) * t * t / (4.0f * (w > 1.0e-6f ? w : 1.0e-6f));
        const float y = d < -w ? x[i] : (d > w ? above : inKnee);
        // An infinite detector level gives inf - inf: it asks for the deepest reduction rather
        // than letting a NaN into the envelope, where it would stay.
        float change = y - x[i];
        change = ! (change >= deepestReductionDb) ? deepestReductionDb : (change > largestBoostDb ? largestBoostDb : change);
        out[i] = change * decibelsToExponent;
    }
    vec::exp (out, out, n);
}

void Compressor::computeMakeUp (std::size_t numSamples, const float* env, CompressorParameters params)
{
    const std::size_t n = std::min (numSamples, maxBlockSize);
    if (n == 0)
        return;

    if (sidechainActive || makeUpMode == makeUpOff)
    {
        vec::fill (makeUpGain, 1.0f, n);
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

    const float c = std::min (timeConstantCoefficient (100.0f), 1.0f);
    float s = smoothedReductionDb;
    for (std::size_t i = 0; i < n; ++i)
    {
        s += (reductionDb[i] - s) * c;
        reductionDb[i] = -s;
    }
    // A smoothing that has settled on no reduction decays towards zero; it is cleared before it
    // reaches the denormal range.
    if (std::fabs (s) < 1.0e-12f)
        s = 0.0f;
    smoothedReductionDb = s;
    makeUpDb = -s;

    vec::mulC (reductionDb, decibelsToExponent, makeUpGain, n);
    vec::exp (makeUpGain, makeUpGain, n);
}

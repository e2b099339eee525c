#include "core/dsp/StaticCurve.h"

#include "core/dsp/BufferRoutines.h"
#include "core/platform/ProcessorLevel.h"
#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

StaticCurve::StaticCurve()
{
    for (auto& s : scratch)
        s = AlignedBuffer (ProcessBlock::maxBlockSize);
    // As the block exponential gives it.
    float zero[1] = { 0.0f };
    vec::exp (zero, zero, 1);
    expOfZero = zero[0];
}

namespace
{
// One setting of the curve, with its divisions done: a block of steady settings does them once.
struct CurveShape
{
    CurveShape (float threshold, float ratio, float knee) noexcept
        : T (threshold),
          W (knee),
          slope (1.0f / ratio),
          kneeScale ((slope - 1.0f) / (4.0f * (knee > 1.0e-6f ? knee : 1.0e-6f)))
    {
    }

    float T, W;
    float slope;     // 1 / ratio: the curve's slope above the knee
    float kneeScale; // (1 / ratio - 1) / (4 knee): the knee's quadratic
};

// The static curve's gain change for level x, as the exponent of e: exp of it is the linear gain.
inline float curveExponent (float x, const CurveShape& c) noexcept
{
    const float d = x - c.T;
    const float above = c.T + d * c.slope;
    const float t = d + c.W;
    const float inKnee = x + c.kneeScale * t * t;
    const float y = d < -c.W ? x : (d > c.W ? above : inKnee);
    // An infinite detector level gives inf - inf: it asks for the deepest reduction rather than
    // letting a NaN into the envelope, where it would stay.
    float change = y - x;
    change = ! (change >= StaticCurve::deepestReductionDb)
                 ? StaticCurve::deepestReductionDb
                 : (change > StaticCurve::largestBoostDb ? StaticCurve::largestBoostDb : change);
    return change * decibelsToExponent;
}

// The exponents of a block in which only the threshold moves: the shape's divisions are done
// once, and each sample takes its own threshold into the same shape. Returns the bits of all the
// exponents or-ed together (0: every one is +0, a level below the knee all along).
inline std::uint32_t movingThresholdLoop (const float* x, const float* T, float* out, std::size_t n,
                                          const CurveShape& shape) noexcept
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        CurveShape c = shape;
        c.T = T[i];
        const float e = curveExponent (x[i], c);
        out[i] = e;
        std::uint32_t b;
        std::memcpy (&b, &e, sizeof (b));
        bits |= b;
    }
    return bits;
}

// The loop compiled for each processor level: the same operations, so the same bits, eight or
// sixteen lanes at a time where the processor has them (a moving threshold is the curve's
// costliest form, and the one automation takes on every block).
#if OSTREL_LEVELS
OSTREL_FOR_AVX2 std::uint32_t movingThresholdWide (const float* x, const float* T, float* out, std::size_t n,
                                                   const CurveShape& shape) noexcept
{
    return movingThresholdLoop (x, T, out, n, shape);
}

__attribute__ ((target ("arch=x86-64-v4,prefer-vector-width=512"))) std::uint32_t
movingThresholdWidest (const float* x, const float* T, float* out, std::size_t n, const CurveShape& shape) noexcept
{
    return movingThresholdLoop (x, T, out, n, shape);
}
#endif

std::uint32_t movingThreshold (const float* x, const float* T, float* out, std::size_t n,
                               const CurveShape& shape) noexcept
{
#if OSTREL_LEVELS
    if (processorLevel::atLeast (processorLevel::avx512))
        return movingThresholdWidest (x, T, out, n, shape);
    if (processorLevel::atLeast (processorLevel::avx2))
        return movingThresholdWide (x, T, out, n, shape);
#endif
    return movingThresholdLoop (x, T, out, n, shape);
}
} // namespace

void StaticCurve::process (const float* x, float* out, std::size_t numSamples, const ParamValue& threshold,
                           const ParamValue& ratio, const ParamValue& knee) noexcept
{
    const std::size_t n = std::min (numSamples, ProcessBlock::maxBlockSize);

    if (! threshold.useBuffer && ! ratio.useBuffer && ! knee.useBuffer)
    {
        // Steady settings: the detector level holds one value for most of a block (it ramps only
        // for a few samples after a change), so the curve is evaluated once per run of equal
        // levels. Each value is the one the per-sample path gives for that level.
        // The runs' exponents are gathered first and taken through one block exponential.
        const CurveShape shape (threshold.value, ratio.value, knee.value);
        float* gains = scratch[0];
        float* lengths = scratch[1]; // whole numbers below 2^24: exact as floats
        std::size_t runs = 0;
        for (std::size_t i = 0; i < n;)
        {
            const float level = x[i];
            const std::size_t j = i + vec::runLength (x + i, n - i);
            gains[runs] = curveExponent (level, shape);
            lengths[runs] = static_cast<float> (j - i);
            ++runs;
            i = j;
        }
        // A block in which the level held still has one run: the gain of the last block's last
        // run when that was the same level on the same settings, or else the scalar form (the
        // same bits), which spares the block loop's set-up.
        if (runs == 1 && held.matches (x[0], threshold.value, ratio.value, knee.value) && shortcuts::allowed())
            gains[0] = held.gain;
        else if (runs == 1)
            gains[0] = vec::expScalar (gains[0]);
        else
            vec::exp (gains, gains, runs);
        if (runs > 0)
            held = { x[n - 1], threshold.value, ratio.value, knee.value, gains[runs - 1] };
        std::size_t at = 0;
        for (std::size_t r = 0; r < runs; ++r)
        {
            // Runs are short in short blocks: a plain loop rather than a call each.
            const auto length = static_cast<std::size_t> (lengths[r]);
            const float g = gains[r];
            for (std::size_t i = 0; i < length; ++i)
                out[at + i] = g;
            at += length;
        }
        return;
    }

    const float* T = threshold.valuesFor (n, scratch[0]);
    if (! ratio.useBuffer && ! knee.useBuffer && shortcuts::allowed())
    {
        // Only the threshold moves (it is the one automated most). A level below the knee all
        // along asks for no change at any sample: the gain is the exponential of zero
        // throughout, with no exponential to take.
        if (n > 0 && movingThreshold (x, T, out, n, CurveShape (T[0], ratio.value, knee.value)) == 0)
            std::fill_n (out, n, expOfZero);
        else
            vec::exp (out, out, n);
        return;
    }
    const float* R = ratio.valuesFor (n, scratch[1]);
    const float* W = knee.valuesFor (n, scratch[2]);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = curveExponent (x[i], CurveShape (T[i], R[i], W[i]));

    // A level below the knee all along asks for no change at any sample: the gain is the
    // exponential of zero throughout, with no exponential to take.
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < n && shortcuts::allowed(); ++i)
    {
        std::uint32_t b;
        std::memcpy (&b, out + i, sizeof (b));
        bits |= b;
    }
    if (bits == 0 && n > 0 && shortcuts::allowed())
        std::fill_n (out, n, expOfZero);
    else
        vec::exp (out, out, n);
}

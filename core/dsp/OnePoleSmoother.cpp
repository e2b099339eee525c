#include "core/dsp/OnePoleSmoother.h"

#include "core/platform/InlineIntoClones.h"
#include "core/platform/ProcessorLevel.h"

void OnePoleSmoother::setCoefficient (float c) noexcept
{
    if (c == coefficient)
        return;
    coefficient = c;

    const double q = 1.0 - static_cast<double> (c);
    double power[chunk + 1];
    power[0] = 1.0;
    for (std::size_t k = 1; k <= chunk; ++k)
        power[k] = power[k - 1] * q;

    for (std::size_t k = 0; k < chunk; ++k)
    {
        carry[k] = static_cast<float> (power[k + 1]);
        for (std::size_t j = 0; j < chunk; ++j)
            weights[j][k] = j <= k ? static_cast<float> (static_cast<double> (c) * power[k - j]) : 0.0f;
    }
}

namespace
{
// Eight lanes of single precision (GCC and Clang vector extensions): one AVX register where the
// processor has AVX2, two SSE registers otherwise. The weight tables are read through it in place
// (they are aligned for it), so no vector crosses a call boundary.
typedef float Lanes __attribute__ ((vector_size (32), __may_alias__));

OSTREL_INLINE_INTO_CLONES float runChunksWith (const float (&weights)[OnePoleSmoother::chunk][OnePoleSmoother::chunk],
                                               const float (&carry)[OnePoleSmoother::chunk], const float* input,
                                               float* out, std::size_t chunks, float s) noexcept
{
    constexpr std::size_t chunk = OnePoleSmoother::chunk;
    static_assert (chunk == 8, "one vector of lanes per chunk, and the tree below sums eight terms");
    const auto* rows = reinterpret_cast<const Lanes*> (&weights[0][0]);
    const Lanes fromPrevious = *reinterpret_cast<const Lanes*> (&carry[0]);
    const float lastFromPrevious = carry[chunk - 1];
    for (std::size_t c = 0; c < chunks; ++c)
    {
        const float* x = input + c * chunk;
        // The inputs' part first, summed as a tree so that the adds overlap: it does not wait on s.
        const Lanes inputs = ((rows[0] * x[0] + rows[1] * x[1]) + (rows[2] * x[2] + rows[3] * x[3]))
                             + ((rows[4] * x[4] + rows[5] * x[5]) + (rows[6] * x[6] + rows[7] * x[7]));
        const Lanes y = inputs + fromPrevious * s;
        __builtin_memcpy (out + c * chunk, &y, sizeof (y));
        // The last value again as a scalar (the same operations as its lane): the next chunk
        // waits on one multiply and one add instead of the vector's and a lane extraction.
        s = inputs[chunk - 1] + lastFromPrevious * s;
    }
    return s;
}

// The chunks, compiled for AVX2 as well (chosen by the processor level; no FMA, so both give the
// same results). Return the value after the last chunk.
float runChunksPlain (const float (&weights)[OnePoleSmoother::chunk][OnePoleSmoother::chunk],
                      const float (&carry)[OnePoleSmoother::chunk], const float* input, float* out, std::size_t chunks,
                      float s) noexcept
{
    return runChunksWith (weights, carry, input, out, chunks, s);
}

OSTREL_FOR_AVX2 float runChunksWide (const float (&weights)[OnePoleSmoother::chunk][OnePoleSmoother::chunk],
                                     const float (&carry)[OnePoleSmoother::chunk], const float* input, float* out,
                                     std::size_t chunks, float s) noexcept
{
    return runChunksWith (weights, carry, input, out, chunks, s);
}

float runChunks (const float (&weights)[OnePoleSmoother::chunk][OnePoleSmoother::chunk],
                 const float (&carry)[OnePoleSmoother::chunk], const float* input, float* out, std::size_t chunks,
                 float s) noexcept
{
    return processorLevel::atLeast (processorLevel::avx2) ? runChunksWide (weights, carry, input, out, chunks, s)
                                                          : runChunksPlain (weights, carry, input, out, chunks, s);
}
} // namespace

float OnePoleSmoother::run (const float* input, float* out, std::size_t n, float state) const noexcept
{
    const std::size_t chunks = n / chunk;
    float s = chunks > 0 ? runChunks (weights, carry, input, out, chunks, state) : state;
    // The tail, step by step.
    const float c = coefficient;
    for (std::size_t i = chunks * chunk; i < n; ++i)
    {
        s += (input[i] - s) * c;
        out[i] = s;
    }
    return s;
}

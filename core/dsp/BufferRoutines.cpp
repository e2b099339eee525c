// Audio code never reads the floating-point exception flags; without this GCC keeps the selects
// of the loops below as branches and leaves the loops scalar.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC optimize ("no-trapping-math")
#endif

#include "core/dsp/BufferRoutines.h"

#include "core/platform/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

void scaleAndOffset (const float* src, float a, float b, float* dst, std::size_t n) noexcept
{
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = a * src[i] + b;
}

void clampValues (const float* src, float low, float high, float* dst, std::size_t n) noexcept
{
    vec::clamp (src, low, high, dst, n);
}

void peakAbsolute (const float* src, float* out, std::size_t n) noexcept
{
    // Independent running maxima that the compiler keeps in two vector registers, folded pairwise
    // at the end; the comparison form keeps the running value when a sample is NaN.
    constexpr std::size_t lanes = 8;
    float acc[lanes];
    for (auto& a : acc)
        a = -std::numeric_limits<float>::infinity();

    std::size_t i = 0;
    for (; i + lanes <= n; i += lanes)
        for (std::size_t j = 0; j < lanes; ++j)
        {
            const float v = std::fabs (src[i + j]);
            acc[j] = v > acc[j] ? v : acc[j];
        }
    for (std::size_t j = 0; i < n; ++i, ++j)
    {
        const float v = std::fabs (src[i]);
        acc[j] = v > acc[j] ? v : acc[j];
    }
    for (std::size_t width = lanes / 2; width > 0; width /= 2)
        for (std::size_t j = 0; j < width; ++j)
            acc[j] = acc[j + width] > acc[j] ? acc[j + width] : acc[j];
    *out = acc[0];
}

float timeConstantCoefficient (float milliseconds, double sampleRate) noexcept
{
    if (milliseconds == 0.0f)
        return 1.0f;
    const double ms = std::max (static_cast<double> (milliseconds), 0.01);
    return static_cast<float> (1000.0 / (ms * sampleRate));
}

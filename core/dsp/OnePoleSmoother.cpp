// Audio code never reads the floating-point exception flags.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC optimize("no-trapping-math")
#endif

#include "core/dsp/OnePoleSmoother.h"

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
// Four lanes of single precision (SSE on x86-64; GCC and Clang vector extensions).
typedef float Lanes __attribute__ ((vector_size (16)));

inline Lanes load (const float* p) noexcept
{
    Lanes v;
    __builtin_memcpy (&v, p, sizeof (v));
    return v;
}

inline void store (float* p, Lanes v) noexcept
{
    __builtin_memcpy (p, &v, sizeof (v));
}
} // namespace

float OnePoleSmoother::run (const float* input, float* out, std::size_t n, float state) const noexcept
{
    float s = state;
    std::size_t i = 0;
    for (; i + chunk <= n; i += chunk)
    {
        // The inputs' part first, outputs 0-3 and 4-7 in two vectors: it does not wait on s.
        Lanes low {}, high {};
        for (std::size_t j = 0; j < chunk; ++j)
        {
            const float x = input[i + j];
            low += load (weights[j]) * x;
            high += load (weights[j] + 4) * x;
        }
        low += load (carry) * s;
        high += load (carry + 4) * s;
        store (out + i, low);
        store (out + i + 4, high);
        s = high[3];
    }
    // The tail, step by step.
    const float c = coefficient;
    for (; i < n; ++i)
    {
        s += (input[i] - s) * c;
        out[i] = s;
    }
    return s;
}

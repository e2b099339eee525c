// Audio code never reads the floating-point exception flags; without this GCC keeps the selects
// of the loops below as branches and leaves the loops scalar.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC optimize ("no-trapping-math")
#endif

#include "core/dsp/AttackReleaseEnvelope.h"

namespace
{
// Runs shorter than this are stepped sample by sample: the closed form's setup would cost more.
constexpr std::size_t shortRun = 16;

float stepTowards (const float* target, float* out, std::size_t n, float a, float r, float s) noexcept
{
    for (std::size_t i = 0; i < n; ++i)
    {
        const float g = target[i];
        const float diff = g - s;
        s += diff * (diff < 0.0f ? a : r);
        s = (s <= AttackReleaseEnvelope::silenceFloor && g <= AttackReleaseEnvelope::silenceFloor) ? 0.0f : s;
        out[i] = s;
    }
    return s;
}
} // namespace

float AttackReleaseEnvelope::follow (const float* target, float* out, std::size_t n, float attackCoefficient,
                                     float releaseCoefficient, float state) noexcept
{
    // A step never overshoots its target: a coefficient of 1 or more arrives at once.
    const float a = attackCoefficient < 1.0f ? attackCoefficient : 1.0f;
    const float r = releaseCoefficient < 1.0f ? releaseCoefficient : 1.0f;

    // The target is mostly a constant gain with a short ramp wherever the detector level moved:
    // long runs of one target take the closed form, the rest is stepped.
    float s = state;
    std::size_t i = 0;
    while (i < n)
    {
        const float g = target[i];
        std::size_t j = i + 1;
        while (j < n && target[j] == g)
            ++j;
        s = j - i >= shortRun ? approach (g, out + i, j - i, a, r, s) : stepTowards (target + i, out + i, j - i, a, r, s);
        i = j;
    }
    return s;
}

float AttackReleaseEnvelope::approach (float g, float* out, std::size_t n, float a, float r, float s) noexcept
{
    // With one target the envelope never crosses it (a coefficient is at most 1), so one
    // coefficient serves the whole run, and after k steps from s the envelope stands at
    // g + (s - g) q^k with q = 1 - coefficient. Each chunk of eight starts from the last value of
    // the one before; within a chunk the eight values are independent of each other.
    const float c = g < s ? a : r;
    constexpr std::size_t chunk = 8;
    float powers[chunk];
    double p = 1.0;
    for (auto& v : powers)
    {
        p *= 1.0 - static_cast<double> (c);
        v = static_cast<float> (p);
    }

    // A target at or below the floor holds the envelope at 0 from the moment it reaches the floor,
    // as the steps would; above it the floor is never applied.
    const bool silentTarget = g <= silenceFloor;
    std::size_t i = 0;
    for (; i + chunk <= n; i += chunk)
    {
        const float d = s - g;
        for (std::size_t k = 0; k < chunk; ++k)
        {
            const float v = g + d * powers[k];
            out[i + k] = (silentTarget && v <= silenceFloor) ? 0.0f : v;
        }
        s = out[i + chunk - 1];
    }
    const float d = s - g;
    for (std::size_t k = 0; i + k < n; ++k)
    {
        const float v = g + d * powers[k];
        out[i + k] = (silentTarget && v <= silenceFloor) ? 0.0f : v;
        s = out[i + k];
    }
    return s;
}

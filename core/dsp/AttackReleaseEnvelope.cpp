#include "core/dsp/AttackReleaseEnvelope.h"

#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

namespace
{
// Runs shorter than this are stepped sample by sample: the closed form's chunks would cost more.
constexpr std::size_t shortRun = 16;
constexpr std::size_t approachChunk = AttackReleaseEnvelope::approachChunk;

float stepTowards (const float* target, float* out, std::size_t n, float a, float r, float s) noexcept
{
    for (std::size_t i = 0; i < n; ++i)
    {
        const float g = target[i];
        const float diff = g - s;
        // Both steps are taken and one is kept: the same bits as stepping with the coefficient
        // chosen by the sign, but the choice no longer waits between the difference and the
        // product (each sample waits on the one before, so this chain is the loop's cost).
        const float falling = s + diff * a;
        const float rising = s + diff * r;
        s = diff < 0.0f ? falling : rising;
        s = (s <= AttackReleaseEnvelope::silenceFloor && g <= AttackReleaseEnvelope::silenceFloor) ? 0.0f : s;
        out[i] = s;
    }
    return s;
}
// How many of x[0 .. n) lead before the first value that the next one repeats (n when none is
// repeated). Looked at in pieces of a fixed length, which the compiler takes in vectors.
std::size_t distinctLead (const float* x, std::size_t n) noexcept
{
    constexpr std::size_t piece = 16;
    std::size_t p = 0;
    for (; p + piece < n; p += piece)
    {
        bool repeated = false;
        for (std::size_t k = 0; k < piece; ++k)
            repeated |= x[p + k + 1] == x[p + k];
        if (repeated)
            break;
    }
    for (; p + 1 < n; ++p)
        if (x[p + 1] == x[p])
            return p;
    return n;
}

// The run in chunks from s: each chunk starts from the last value of the one before (kept in a
// register, not read back from the output); within a chunk the values are independent of each
// other.
template <bool silentTarget>
float approachChunks (float g, float* out, std::size_t n, const float (&powers)[approachChunk], float s) noexcept
{
    const auto at = [g] (float d, float power) noexcept
    {
        const float v = g + d * power;
        return (silentTarget && v <= AttackReleaseEnvelope::silenceFloor) ? 0.0f : v;
    };
    std::size_t i = 0;
    for (; i + approachChunk <= n; i += approachChunk)
    {
        const float d = s - g;
        for (std::size_t k = 0; k < approachChunk; ++k)
            out[i + k] = at (d, powers[k]);
        s = at (d, powers[approachChunk - 1]);
    }
    const float d = s - g;
    for (std::size_t k = 0; i + k < n; ++k)
    {
        out[i + k] = at (d, powers[k]);
        s = out[i + k];
    }
    return s;
}
} // namespace

AttackReleaseEnvelope::Decay AttackReleaseEnvelope::Decay::of (float coefficient) noexcept
{
    // A step never overshoots its target: a coefficient of 1 or more arrives at once.
    Decay d;
    d.coefficient = coefficient < 1.0f ? coefficient : 1.0f;
    // q^1 .. q^16 as a tree of products (four multiplies deep rather than sixteen in a row).
    constexpr std::size_t chunk = approachChunk;
    double q[chunk];
    q[0] = 1.0 - static_cast<double> (d.coefficient);
    q[1] = q[0] * q[0];
    q[2] = q[1] * q[0];
    q[3] = q[1] * q[1];
    for (std::size_t k = 4; k < 8; ++k)
        q[k] = q[3] * q[k - 4];
    for (std::size_t k = 8; k < chunk; ++k)
        q[k] = q[7] * q[k - 8];
    for (std::size_t k = 0; k < chunk; ++k)
        d.powers[k] = static_cast<float> (q[k]);
    return d;
}

float AttackReleaseEnvelope::follow (const float* target, float* out, std::size_t n, float attackCoefficient,
                                     float releaseCoefficient, float state) noexcept
{
    return follow (target, out, n, Decay::of (attackCoefficient), Decay::of (releaseCoefficient), state);
}

float AttackReleaseEnvelope::follow (const float* target, float* out, std::size_t n, const Decay& attack,
                                     const Decay& release, float state) noexcept
{
    // The target is mostly a constant gain with a short ramp wherever the detector level moved:
    // long runs of one target take the closed form, the rest is stepped.
    float s = state;
    std::size_t i = 0;
    while (i < n)
    {
        // Up to the first target that repeats, every run is one sample long: those samples are
        // stepped in one go rather than run by run (a moving threshold moves every target).
        if (shortcuts::allowed())
        {
            const std::size_t k = i + distinctLead (target + i, n - i);
            if (k > i)
            {
                s = stepTowards (target + i, out + i, k - i, attack.coefficient, release.coefficient, s);
                i = k;
                if (i == n)
                    break;
            }
        }
        const float g = target[i];
        const std::size_t j = i + vec::runLength (target + i, n - i);
        s = j - i >= shortRun ? approach (g, out + i, j - i, attack, release, s)
                              : stepTowards (target + i, out + i, j - i, attack.coefficient, release.coefficient, s);
        i = j;
    }
    return s;
}

float AttackReleaseEnvelope::approach (float g, float* out, std::size_t n, const Decay& attack, const Decay& release,
                                       float s) noexcept
{
    // With one target the envelope never crosses it (a coefficient is at most 1), so one
    // coefficient serves the whole run, and after k steps from s the envelope stands at
    // g + (s - g) q^k with q = 1 - coefficient.
    const float (&powers)[approachChunk] = g < s ? attack.powers : release.powers;

    // A target at or below the floor holds the envelope at 0 from the moment it reaches the floor,
    // as the steps would; above it the floor is never applied (and the loop has no select).
    return g <= silenceFloor ? approachChunks<true> (g, out, n, powers, s)
                             : approachChunks<false> (g, out, n, powers, s);
}

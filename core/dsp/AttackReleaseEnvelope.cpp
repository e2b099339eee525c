#include "core/dsp/AttackReleaseEnvelope.h"

float AttackReleaseEnvelope::follow (const float* target, float* out, std::size_t n, float attackCoefficient,
                                     float releaseCoefficient, float state) noexcept
{
    // A step never overshoots its target: a coefficient of 1 or more arrives at once.
    const float a = attackCoefficient < 1.0f ? attackCoefficient : 1.0f;
    const float r = releaseCoefficient < 1.0f ? releaseCoefficient : 1.0f;

    float s = state;
    for (std::size_t i = 0; i < n; ++i)
    {
        const float g = target[i];
        const float diff = g - s;
        s += diff * (diff < 0.0f ? a : r);
        // Between the floor and a positive target the envelope is a mix of the two, so it never
        // comes near the denormal range; only a silent target holds it at zero.
        s = (s <= silenceFloor && g <= silenceFloor) ? 0.0f : s;
        out[i] = s;
    }
    return s;
}

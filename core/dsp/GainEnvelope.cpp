#include "core/dsp/GainEnvelope.h"

#include "core/dsp/AttackReleaseEnvelope.h"
#include "core/dsp/BiquadFilter.h"
#include "core/dsp/BufferRoutines.h"
#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <algorithm>
#include <limits>

const AttackReleaseEnvelope::Decay& GainEnvelope::CoefficientCache::of (float milliseconds, double r) noexcept
{
    if (milliseconds != time || r != rate || ! shortcuts::allowed())
    {
        time = milliseconds;
        rate = r;
        decay = AttackReleaseEnvelope::Decay::of (timeConstantCoefficient (milliseconds, r));
    }
    return decay;
}

GainEnvelope::GainEnvelope() : envelope (ProcessBlock::maxBlockSize)
{
    prepare (sampleRate);
}

void GainEnvelope::prepare (double rate)
{
    sampleRate = rate;
    BiquadCoefficients c;
    c.sampleRate = static_cast<float> (rate);
    BiquadFilter::computeCoefficients (c, smoothingHz, smoothingResonanceDb, 0.0f, BiquadFilter::lowPass);
    const float taps[vec::BiquadCascade::tapsPerSection] = { c.b0, c.b1, c.b2, 1.0f, c.a1, c.a2 };
    smoother.setTaps (taps);
    // At rest on the envelope reached so far.
    BiquadFilter::restAt (smoother, c, state);
}

float* GainEnvelope::process (const float* target, std::size_t n, float attackMs, float releaseMs) noexcept
{
    const auto& attackDecay = attack.of (attackMs, sampleRate);
    const auto& releaseDecay = release.of (releaseMs, sampleRate);
    for (std::size_t p = 0; p < n; p += stretch)
    {
        const std::size_t k = std::min (stretch, n - p);
        state = AttackReleaseEnvelope::follow (target + p, envelope + p, k, attackDecay, releaseDecay, state);
    }

    // The filter's small overshoot must not turn a deep reduction into a negative gain (an
    // inverted signal), so the smoothed gain is held at 0 or above.
    smoother.process (envelope, n);
    vec::clamp (envelope, 0.0f, std::numeric_limits<float>::max(), envelope, n);
    return envelope;
}

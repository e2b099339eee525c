#include "core/dsp/GainEnvelope.h"

#include "core/dsp/AttackReleaseEnvelope.h"
#include "core/dsp/BiquadFilter.h"
#include "core/dsp/BufferRoutines.h"
#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <algorithm>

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

float GainEnvelope::smoothingHzAt (double rate) noexcept
{
    return std::clamp (smoothingHz, BiquadFilter::lowestDesignFrequency (rate),
                       BiquadFilter::highestDesignFrequency (rate));
}

void GainEnvelope::prepare (double rate)
{
    sampleRate = rate;
    BiquadCoefficients c;
    c.sampleRate = static_cast<float> (rate);
    BiquadFilter::computeCoefficients (c, smoothingHzAt (rate), smoothingResonanceDb, 0.0f, BiquadFilter::lowPass);
    const float taps[vec::BiquadCascade::tapsPerSection] = { c.b0, c.b1, c.b2, 1.0f, c.a1, c.a2 };
    smoother.setTaps (taps);
    // At rest on the envelope reached so far.
    BiquadFilter::restAt (smoother, c, state);
    // New taps: a call at rest under the old ones says nothing about the new.
    resting = false;
}

float* GainEnvelope::process (const float* target, std::size_t n, float attackMs, float releaseMs) noexcept
{
    const auto& attackDecay = attack.of (attackMs, sampleRate);
    const auto& releaseDecay = release.of (releaseMs, sampleRate);
    const float from = state;
    for (std::size_t p = 0; p < n; p += stretch)
    {
        const std::size_t k = std::min (stretch, n - p);
        state = AttackReleaseEnvelope::follow (target + p, envelope + p, k, attackDecay, releaseDecay, state);
    }

    // An envelope that holds one value for the whole call, on a smoother whose inputs were that
    // value already: the smoother is at rest but for the last bits of its double-precision
    // memory, which would wander for ever around its fixed point.
    const bool held =
        n > 0 && sameBits (state, from) && sameBits (envelope[0], from) && vec::runLength (envelope, n) == n;
    const auto before = held ? smoother.mark() : vec::BiquadCascade::Mark {};
    const bool heldBefore =
        held && before.memory[0] == static_cast<double> (from) && before.memory[1] == static_cast<double> (from);

    // The call that left the smoother at rest, again: the same input on the same memory gives the
    // same output, one value, and leaves the memory as it is.
    if (heldBefore && resting && n == restLength && sameBits (from, restInput) && before == restMark
        && shortcuts::allowed())
    {
        std::fill_n (envelope.data(), n, restOutput);
        ++restingCalls;
        heldOutput = true;
        return envelope;
    }
    resting = false;
    heldOutput = false;

    // The filter's small overshoot must not turn a deep reduction into a negative gain (an
    // inverted signal), so the smoothed gain is held at 0 or above; nor may it lift a release
    // above unity, which no setting of the curve asks for (the output would be louder than the
    // input). A release reaches unity in one step where its time is shorter than a sample, at
    // rates of a few hundred hertz, and the smoother, designed near half such a rate, rings.
    smoother.process (envelope, n);
    vec::clamp (envelope, 0.0f, 1.0f, envelope, n);

    // When every output of such a call is one value, and the memory rounds to it as well, the
    // memory comes to rest on it exactly: a smoother at rest then stays so from call to call, bit
    // for bit (which lets a silent compressor leave its dynamics out), and the output is that of
    // the wandering memory, which rounds to the same value.
    if (heldBefore)
    {
        const auto after = smoother.mark();
        const float y = envelope[0];
        if (static_cast<float> (after.memory[2]) == y && static_cast<float> (after.memory[3]) == y
            && vec::runLength (envelope, n) == n)
        {
            smoother.holdAt (static_cast<double> (from), static_cast<double> (y));
            heldOutput = true;
            // Left where it started: the same call again would repeat itself.
            resting = smoother.mark() == before;
            restLength = n;
            restInput = from;
            restOutput = y;
            restMark = before;
        }
    }
    return envelope;
}

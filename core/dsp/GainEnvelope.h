#pragma once

#include "core/dsp/AttackReleaseEnvelope.h"
#include "core/platform/AlignedBuffer.h"
#include "core/platform/BiquadCascade.h"

#include <cstdint>
#include <limits>

// The envelope and smoothing stage: the target gain followed with attack (while the gain falls)
// and release (while it rises), stretch by stretch so that the result does not depend on the
// call lengths, then a 200 Hz low-pass that takes the corners off, held between 0 and unity.
class GainEnvelope
{
public:
    static constexpr std::size_t stretch = 1024;

    GainEnvelope();
    GainEnvelope (const GainEnvelope&) = delete;
    GainEnvelope& operator= (const GainEnvelope&) = delete;

    // The smoother's memory starts over with the new rate, at rest on the envelope reached so far
    // rather than fading the signal in from zero.
    void prepare (double rate);
    // The smoothed gain of each sample for target[0 .. n), attack and release in ms.
    float* process (const float* target, std::size_t n, float attackMs, float releaseMs) noexcept;

    // The smoothed gains of the last call.
    const float* gains() const noexcept { return envelope; }
    // Where the smoother stands: with the state, all that the next call's results depend on
    // besides its target, length and times.
    vec::BiquadCascade::Mark smootherMark() const noexcept { return smoother.mark(); }

    // Unity gain at rest: a new block applies no reduction until the detector asks for some.
    float state = 1.0f;
    // The last call's output is one value throughout, known without a look at it (the smoother
    // was at rest on a held envelope): the stages after it may take that value once.
    bool heldOutput = false;
    // Calls that repeated the last one on a smoother at rest, its output written without running
    // it (for tests and diagnostics).
    std::uint64_t restingCalls = 0;

private:
    // The coefficient of the time asked for last (at the rate it was asked at) with its closed
    // form's factors: settings that hold still cost no division and no powers per call.
    struct CoefficientCache
    {
        const AttackReleaseEnvelope::Decay& of (float milliseconds, double rate) noexcept;

        float time = std::numeric_limits<float>::quiet_NaN();
        double rate = 0.0;
        AttackReleaseEnvelope::Decay decay = AttackReleaseEnvelope::Decay::of (1.0f);
    };

    CoefficientCache attack, release;
    static constexpr float smoothingHz = 200.0f;
    static constexpr float smoothingResonanceDb = -3.0f;
    // The smoothing frequency at a rate: 200 Hz, held within the range the section holds in there
    // (at rates below 420 Hz, 200 Hz lies at or beyond the rate / 2.1; above 2 MHz it is less than
    // the lowest frequency whose single-precision taps keep the section stable and its gain).
    static float smoothingHzAt (double rate) noexcept;

    // The smoothing low-pass has one setting per rate: its taps are set in prepare, and each call
    // runs the section itself.
    vec::BiquadCascade smoother { 1 };
    AlignedBuffer envelope;
    double sampleRate = 44100.0;

    // The last call held one input on a smoother whose memory rested on it, gave one output and
    // left the memory as it found it: the same call again (same length, input and memory) gives
    // that output again.
    bool resting = false;
    std::size_t restLength = 0;
    float restInput = 0.0f, restOutput = 0.0f;
    vec::BiquadCascade::Mark restMark {};
};

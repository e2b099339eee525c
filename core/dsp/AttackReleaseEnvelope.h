#pragma once

#include <cstddef>

// The attack/release follower of a dynamics block: a one-pole step towards each sample's target
// gain, with the attack coefficient while the gain falls and the release coefficient while it
// rises.
struct AttackReleaseEnvelope
{
    // Gains at or below this are taken as silence and held at exactly 0.
    static constexpr float silenceFloor = 0.00005f;

    // The closed form's chunk: the values of one chunk do not wait on each other.
    static constexpr std::size_t approachChunk = 16;

    // One coefficient (at most 1) with the factors of its closed form, q^1 .. q^16 for
    // q = 1 - coefficient: worked out once per setting rather than on the path of every block.
    struct Decay
    {
        // Coefficients above 1 mean "arrive at once", as 1 does.
        static Decay of (float coefficient) noexcept;

        float coefficient = 1.0f;
        float powers[approachChunk] {};
    };

    // Follows target[0 .. n) from state, writes each step to out and returns the final state.
    // The envelope is held at 0 only while the target itself is at or below the floor: a
    // target above it always moves the envelope up, however long the release, so the envelope
    // can never stay stuck at silence.
    static float follow (const float* target, float* out, std::size_t n, const Decay& attack, const Decay& release,
                         float state) noexcept;
    // The same from the two coefficients. Coefficients above 1 mean "arrive at once".
    static float follow (const float* target, float* out, std::size_t n, float attackCoefficient,
                         float releaseCoefficient, float state) noexcept;

    // The same for a constant target g over n samples, from state s: the closed form of the
    // steps, equal to them within float rounding.
    static float approach (float g, float* out, std::size_t n, const Decay& attack, const Decay& release,
                           float s) noexcept;
};

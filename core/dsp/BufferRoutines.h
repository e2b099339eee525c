#pragma once

// The processing blocks take their time constants, their block copies and their bit-for-bit
// comparison from here.

#include "core/platform/VectorOps.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The reciprocal of a time in samples: 1000 / (max (ms, 0.01) * sampleRate), 1 for exactly 0 ms.
float timeConstantCoefficient (float milliseconds, double sampleRate) noexcept;

// 10^(dB/20) is e^(dB * this).
constexpr float decibelsToExponent = 0.115129254758358f;

// a and b are the same bits: a stage at rest compares its state so, since a state that moved by
// a rounding step (or a NaN, or -0 for +0) is not the same.
inline bool sameBits (float a, float b) noexcept
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// A positive zero times x is a positive zero: x is finite with its sign bit clear. Stages at rest
// on silence ask it of the gains they would multiply zeros by.
inline bool keepsZeros (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits < vec::exponentBits;
}

// keepsZeros of every x[0 .. n).
inline bool allKeepZeros (const float* x, std::size_t n) noexcept
{
    bool all = true;
    for (std::size_t i = 0; i < n; ++i)
        all = all && keepsZeros (x[i]);
    return all;
}

// dst[0 .. n) = src[0 .. n); the two are the same buffer or do not overlap. A block's worth is
// copied with fixed-size moves the compiler writes out in place (the last eight again,
// overlapping, for a length that is not a multiple of eight): at block lengths the library call
// costs more than the copy.
inline void copyBlock (const float* src, float* dst, std::size_t n) noexcept
{
    constexpr std::size_t eight = 8, longest = 64;
    if (src == dst || n == 0)
        return;
    if (n < eight || n > longest)
    {
        vec::copy (src, dst, n);
        return;
    }
    for (std::size_t i = 0; i + eight <= n; i += eight)
        std::memcpy (dst + i, src + i, eight * sizeof (float));
    std::memcpy (dst + n - eight, src + n - eight, eight * sizeof (float));
}

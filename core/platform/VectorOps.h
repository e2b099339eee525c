#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Single-precision block arithmetic used by the parameter mappings, the ramps and the processing
// blocks, for what juce::FloatVectorOperations does not do the same way (fill, clear and
// multiply are called from there directly). Plain loops over contiguous floats, written so that the
// compiler vectorises them; every operation accepts the destination aliasing a source (in-place use).
namespace vec
{
// The framework's copy is a memcpy; the gain and delay stages copy a buffer onto itself when they
// run in place, which memmove allows.
void copy (const float* src, float* dst, std::size_t n) noexcept;

// dst[i] = src[i] + c. Measured: the framework's in-place add of a constant takes about 1.6 times
// as long for 128 to 512 values.
void addC (const float* src, float c, float* dst, std::size_t n) noexcept;

// dst[i] = src[i] / c. The framework has no division, and multiplying by 1 / c rounds differently.
void divC (const float* src, float c, float* dst, std::size_t n) noexcept;

// How many of src[0 .. n) from the start equal value (a NaN value matches nothing). The framework
// has no such search; eight lanes at a time, it ends the envelopes' long steady runs quickly.
std::size_t leadingEqual (const float* src, float value, std::size_t n) noexcept;

// A float's exponent field: all of it set is an infinity or a NaN, and the bits of a finite
// value with its sign clear lie below it.
constexpr std::uint32_t exponentBits = 0x7f800000u;

// x, or +0 where x is an infinity or a NaN: bit operations only, so that loops over it vectorise.
inline float finiteOrZero (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    bits = (bits & exponentBits) == exponentBits ? 0u : bits;
    std::memcpy (&x, &bits, sizeof (bits));
    return x;
}

// Whether every one of src[0 .. n) is finite (no infinity, no NaN). Loads only: a buffer just
// written is looked at without a store of its own.
bool allFinite (const float* src, std::size_t n) noexcept;

// The length of the run of src[0] at the start of src[0 .. n), n at least 1. A run of one (a
// ramping value, sample after sample) ends without the call.
inline std::size_t runLength (const float* src, std::size_t n) noexcept
{
    if (n < 2 || ! (src[1] == src[0]))
        return 1;
    return 2 + leadingEqual (src + 2, src[0], n - 2);
}

// dst[i] = clamp (src[i], lo, hi); a NaN stays NaN and -0 stays -0. The framework's clip turns a
// NaN into hi and -0 into +0 (its min/max pick the second operand), which would change the output.
void clamp (const float* src, float lo, float hi, float* dst, std::size_t n) noexcept;

// The framework has no block exp or log10. These are the costliest loops of the audio path.
// dst[i] = e^src[i]; relative error below 2e-7 over the float range, 0 below -87.3, +inf above 88.7.
void exp (const float* src, float* dst, std::size_t n) noexcept;
// dst[i] = log10 (src[i]); -inf for 0, NaN for negative input.
void log10 (const float* src, float* dst, std::size_t n) noexcept;

// Fused forms of passes that follow one another on the audio path, with the same bits as the
// passes one after the other (one walk over the block instead of three or two).
// dst[i] = 20 * log10 (max (src[i], floor)): clamp (src, floor, FLT_MAX), log10, then times 20.
void decibelsOf (const float* src, float floor, float* dst, std::size_t n) noexcept;
// dst[i] = e^(src[i] * scale): the product rounded to float, then exp.
void expOfScaled (const float* src, float scale, float* dst, std::size_t n) noexcept;

// dst[i] = src[i] ^ exponents[i], element by element (exact powers: used at the host boundary).
// The framework has no block power.
void pow (const float* src, const float* exponents, float* dst, std::size_t n) noexcept;

// Scalar forms of the same approximations, for code that must agree with the block forms.
float expScalar (float x) noexcept;
float log10Scalar (float x) noexcept;
} // namespace vec

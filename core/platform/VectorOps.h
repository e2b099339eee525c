#pragma once

#include <cstddef>

// Single-precision block arithmetic used by the parameter mappings, the ramps and the processing
// blocks. Plain loops over contiguous floats, written so that the compiler vectorises them; every
// operation accepts the destination aliasing a source (in-place use).
namespace vec
{
void fill (float* dst, float value, std::size_t n) noexcept;
void zero (float* dst, std::size_t n) noexcept;
void copy (const float* src, float* dst, std::size_t n) noexcept;

// dst[i] = src[i] op constant
void mulC (const float* src, float c, float* dst, std::size_t n) noexcept;
void addC (const float* src, float c, float* dst, std::size_t n) noexcept;
void divC (const float* src, float c, float* dst, std::size_t n) noexcept;

// dst[i] = a[i] op b[i]
void mul (const float* a, const float* b, float* dst, std::size_t n) noexcept;

// How many of src[0 .. n) from the start equal value (a NaN value matches nothing).
std::size_t leadingEqual (const float* src, float value, std::size_t n) noexcept;

// dst[i] = clamp (src[i], lo, hi)
void clamp (const float* src, float lo, float hi, float* dst, std::size_t n) noexcept;

// dst[i] = e^src[i]; relative error below 2e-7 over the float range, 0 below -87.3, +inf above 88.7.
void exp (const float* src, float* dst, std::size_t n) noexcept;
// dst[i] = log10 (src[i]); -inf for 0, NaN for negative input.
void log10 (const float* src, float* dst, std::size_t n) noexcept;

// dst[i] = src[i] ^ exponents[i], element by element (exact powers: used at the host boundary).
void pow (const float* src, const float* exponents, float* dst, std::size_t n) noexcept;

// Scalar forms of the same approximations, for code that must agree with the block forms.
float expScalar (float x) noexcept;
float log10Scalar (float x) noexcept;
} // namespace vec

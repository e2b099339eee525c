#pragma once

#include <cstddef>

// Plain block routines; the processing blocks take their time constants from here. Source and
// destination may be the same buffer.

// dst[i] = a * src[i] + b
void scaleAndOffset (const float* src, float a, float b, float* dst, std::size_t n) noexcept;
// dst[i] = src[i] held inside low .. high; a NaN passes unchanged.
void clampValues (const float* src, float low, float high, float* dst, std::size_t n) noexcept;
// *out = the largest |src[i]|, -infinity for no samples. NaN samples are passed over.
void peakAbsolute (const float* src, float* out, std::size_t n) noexcept;
// The reciprocal of a time in samples: 1000 / (max (ms, 0.01) * sampleRate), 1 for exactly 0 ms.
float timeConstantCoefficient (float milliseconds, double sampleRate) noexcept;

// 10^(dB/20) is e^(dB * this).
constexpr float decibelsToExponent = 0.115129254758358f;

#pragma once

// The processing blocks take their time constants from here.

// The reciprocal of a time in samples: 1000 / (max (ms, 0.01) * sampleRate), 1 for exactly 0 ms.
float timeConstantCoefficient (float milliseconds, double sampleRate) noexcept;

// 10^(dB/20) is e^(dB * this).
constexpr float decibelsToExponent = 0.115129254758358f;

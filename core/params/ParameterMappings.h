#pragma once

#include <cstddef>

// Frequencies in hertz against MIDI-style note numbers (12 per octave, note 0 = 8.175799 Hz).
float frequencyToNote (float f) noexcept;
float noteToFrequency (float note) noexcept;

// Range mappings between the host's 0..1 scale and real units, in place on a block of at most
// 4096 values.
void cubicFromNormalised (float min, float max, float* values, std::size_t count);
void cubicToNormalised (float min, float max, float* values, std::size_t count);
void noteFromNormalised (float min, float max, float* values, std::size_t count);
void noteToNormalised (float min, float max, float* values, std::size_t count);

// The per-element exponents of the cubic mappings: 4096 times 3.0 and 4096 times 1/3.
constexpr std::size_t exponentTableSize = 4096;
const float* cubicExponents() noexcept;
const float* cubicInverseExponents() noexcept;

#pragma once

#include "core/platform/BlockLimit.h"

#include <cstddef>

// Frequencies in hertz against MIDI-style note numbers (12 per octave, note 0 = 8.175799 Hz):
// note = noteScale x ln (noteOffset x hertz), hertz = noteBase x exp (noteExponent x note).
constexpr float noteScale = 17.31234f;
constexpr float noteOffset = 0.1223122f;
constexpr float noteBase = 8.175799f;
constexpr float noteExponent = 0.0577622652f;
float frequencyToNote (float f) noexcept;
float noteToFrequency (float note) noexcept;

// Range mappings between the host's 0..1 scale and real units, in place on a block of at most
// blockLimit values.
void cubicFromNormalised (float min, float max, float* values, std::size_t count);
void cubicToNormalised (float min, float max, float* values, std::size_t count);
void noteFromNormalised (float min, float max, float* values, std::size_t count);
void noteToNormalised (float min, float max, float* values, std::size_t count);

// The per-element exponents of the cubic mappings: blockLimit times 3.0 and blockLimit times 1/3.
constexpr std::size_t exponentTableSize = blockLimit;
const float* cubicExponents() noexcept;
const float* cubicInverseExponents() noexcept;

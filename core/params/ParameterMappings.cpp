/*
 * Converts between hertz and note numbers, and maps blocks in place between the host's 0..1 scale
 * and real units. The cubic mappings raise values to per-element exponents from tables filled at
 * load (every entry 3 or 1/3), so they cap count at the table size. The note mappings interpolate
 * linearly in note numbers between the converted range ends.
 */
#include "core/params/ParameterMappings.h"

#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
struct ExponentTables
{
    ExponentTables()
    {
        cubic.fill (3.0f);
        inverse.fill (1.0f / 3.0f);
    }

    std::array<float, exponentTableSize> cubic;
    std::array<float, exponentTableSize> inverse;
};

// Filled when the module loads, before any instance exists.
const ExponentTables exponentTables;
} // namespace

const float* cubicExponents() noexcept
{
    return exponentTables.cubic.data();
}
const float* cubicInverseExponents() noexcept
{
    return exponentTables.inverse.data();
}

float frequencyToNote (float f) noexcept
{
    // The negated test also catches zero, negatives and NaN, giving the -1500 floor that
    // noteToFrequency turns back into 0 Hz.
    if (! (f > 0.0f))
        return -1500.0f;
    return noteScale * std::log (noteOffset * f);
}

float noteToFrequency (float note) noexcept
{
    if (note <= -1500.0f)
        return 0.0f;
    // Example: note 69 gives 8.175799 x exp (3.9856), about 440 Hz.
    return noteBase * std::exp (noteExponent * std::min (note, 1499.0f));
}

void cubicFromNormalised (float min, float max, float* v, std::size_t count)
{
    // Values past the exponent tables are left unmapped.
    count = std::min (count, exponentTableSize);
    vec::clamp (v, 0.0f, 1.0f, v, count);
    // Example: 0.5 becomes 0.125; with min 20 and max 20000 that gives 20 + 0.125 x 19980 =
    // 2517.5.
    vec::pow (v, cubicExponents(), v, count);
    juce::FloatVectorOperations::multiply (v, v, max - min, count);
    vec::addC (v, min, v, count);
}

void cubicToNormalised (float min, float max, float* v, std::size_t count)
{
    count = std::min (count, exponentTableSize);
    vec::clamp (v, min, max, v, count);
    vec::addC (v, -min, v, count);
    vec::divC (v, max - min, v, count);
    vec::pow (v, cubicInverseExponents(), v, count);
}

void noteFromNormalised (float min, float max, float* v, std::size_t count)
{
    // Interpolating between the ends' notes spaces values by pitch: over 20..20000 Hz, 0.5 gives
    // about 632 Hz, their geometric mean.
    const float lo = frequencyToNote (min);
    const float hi = frequencyToNote (max);
    vec::clamp (v, 0.0f, 1.0f, v, count);
    juce::FloatVectorOperations::multiply (v, v, hi - lo, count);
    vec::addC (v, lo, v, count);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = noteBase * std::exp (noteExponent * v[i]);
}

void noteToNormalised (float min, float max, float* v, std::size_t count)
{
    const float lo = frequencyToNote (min);
    const float hi = frequencyToNote (max);
    // Clamping first keeps each logarithm's argument inside the range.
    vec::clamp (v, min, max, v, count);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = noteScale * std::log (noteOffset * v[i]);
    vec::addC (v, -lo, v, count);
    vec::divC (v, hi - lo, v, count);
}

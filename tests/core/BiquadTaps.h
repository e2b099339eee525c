#pragma once

// What the cascade tests share: the taps of the detector's filters and a sample's bits, compared
// bit for bit.

#include "core/dsp/BiquadFilter.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace biquadtest
{
inline std::uint32_t bitsOf (float v)
{
    std::uint32_t b;
    std::memcpy (&b, &v, sizeof (b));
    return b;
}

// Taps (b0 b1 b2 a0 a1 a2) of one of the detector's filters at 48 kHz.
inline std::vector<float> tapsOf (int type, float frequency)
{
    BiquadCoefficients c;
    c.sampleRate = 48000.0f;
    BiquadFilter::computeCoefficients (c, frequency, -3.0f, 0.0f, type);
    return { c.b0, c.b1, c.b2, 1.0f, c.a1, c.a2 };
}
} // namespace biquadtest

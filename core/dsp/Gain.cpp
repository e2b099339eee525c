/*
 * Scales samples by a gain in decibels. A steady gain becomes one factor, cached in factorOf and
 * applied in a single multiply. A per-sample gain is turned into linear factors in workBuffer, at
 * most maxBlockSize at a time, and multiplied into the output.
 */
#include "core/dsp/Gain.h"

#include "core/dsp/BufferRoutines.h"
#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

Gain::Gain() : workBuffer (maxBlockSize) {}

void Gain::process (float* buffer, std::size_t numSamples, GainParameters params)
{
    // Input and output are the same buffer, so the gain is applied in place.
    process (buffer, buffer, numSamples, params.gain);
}

void Gain::process (const float* input, float* buffer, std::size_t numSamples, const ParamValue& gainDb) noexcept
{
    if (! gainDb.useBuffer)
    {
        const float factor = factorOf (gainDb.value);
        // A gain of exactly 1 (0 dB, the usual setting) leaves the samples as they are.
        if (factor == 1.0f && shortcuts::allowed())
            copyBlock (input, buffer, numSamples);
        else
            juce::FloatVectorOperations::multiply (buffer, input, factor, numSamples);
        return;
    }

    vec::copy (input, buffer, numSamples);

    // workBuffer holds maxBlockSize values, so only the last stretch can be shorter than that.
    for (std::size_t p = 0; p < numSamples; p += maxBlockSize)
    {
        const std::size_t k = std::min (maxBlockSize, numSamples - p);
        vec::expOfScaled (gainDb.buffer + p, decibelsToExponent, workBuffer, k);
        juce::FloatVectorOperations::multiply (buffer + p, buffer + p, workBuffer, k);
    }
}

float Gain::factorOf (float db) noexcept
{
    // Starting at 0 dB with a factor of 1, an unchanged gain skips the exponential unless
    // shortcuts are disallowed.
    if (db != lastDb || ! shortcuts::allowed())
    {
        lastDb = db;
        lastFactor = vec::expScalar (lastDb * decibelsToExponent);
    }
    return lastFactor;
}

bool Gain::isUnity (const ParamValue& gainDb) noexcept
{
    // A per-sample gain never counts as unity, even if every value is 0 dB.
    return ! gainDb.useBuffer && factorOf (gainDb.value) == 1.0f;
}

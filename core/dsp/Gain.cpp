#include "core/dsp/Gain.h"

#include "core/dsp/BufferRoutines.h"
#include "core/platform/VectorOps.h"

#include <algorithm>

Gain::Gain()
    : workBuffer (maxBlockSize)
{
}

void Gain::process (float* buffer, std::size_t numSamples, GainParameters params)
{
    process (buffer, buffer, numSamples, params);
}

void Gain::process (const float* input, float* buffer, std::size_t numSamples, GainParameters params)
{
    if (! params.gain.useBuffer)
    {
        if (params.gain.value != lastDb)
        {
            lastDb = params.gain.value;
            lastFactor = vec::expScalar (lastDb * decibelsToExponent);
        }
        // A gain of exactly 1 (0 dB, the usual setting) leaves the samples as they are.
        if (lastFactor == 1.0f)
            vec::copy (input, buffer, numSamples);
        else
            vec::mulC (input, lastFactor, buffer, numSamples);
        return;
    }

    vec::copy (input, buffer, numSamples);

    for (std::size_t p = 0; p < numSamples; p += maxBlockSize)
    {
        const std::size_t k = std::min (maxBlockSize, numSamples - p);
        vec::mulC (params.gain.buffer + p, decibelsToExponent, workBuffer, k);
        vec::exp (workBuffer, workBuffer, k);
        vec::mul (buffer + p, workBuffer, buffer + p, k);
    }
}

#include "core/dsp/Gain.h"

#include "core/dsp/BufferRoutines.h"
#include "core/platform/VectorOps.h"

#include <algorithm>

Gain::Gain()
    : workBuffer (vec::allocate (maxBlockSize))
{
}

Gain::~Gain()
{
    vec::release (workBuffer);
}

void Gain::process (float* buffer, std::size_t numSamples, GainParameters params)
{
    if (! params.gain.useBuffer)
    {
        if (params.gain.value != lastDb)
        {
            lastDb = params.gain.value;
            lastFactor = vec::expScalar (lastDb * decibelsToExponent);
        }
        vec::mulC (buffer, lastFactor, buffer, numSamples);
        return;
    }

    for (std::size_t p = 0; p < numSamples; p += maxBlockSize)
    {
        const std::size_t k = std::min (maxBlockSize, numSamples - p);
        vec::mulC (params.gain.buffer + p, decibelsToExponent, workBuffer, k);
        vec::exp (workBuffer, workBuffer, k);
        vec::mul (buffer + p, workBuffer, buffer + p, k);
    }
}

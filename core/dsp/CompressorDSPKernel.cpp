#include "core/dsp/CompressorDSPKernel.h"

#include "core/params/CompressorParameterList.h"

#include <cstring>

CompressorDSPKernel::CompressorDSPKernel()
    : FilterDSPKernel (new CompressorParameterList())
{
}

void CompressorDSPKernel::process (std::size_t numSamples, int, int bus)
{
    pickUpRamps();
    if (inputChannels.empty() || outputChannels.empty())
        return;
    float** in = inputChannels[0];
    float** out = outputChannels[static_cast<std::size_t> (bus)];
    for (int c = 0; c < 2; ++c)
        if (out[c] != nullptr && in[c] != nullptr && out[c] != in[c])
            std::memcpy (out[c], in[c], numSamples * sizeof (float));
}

void CompressorDSPKernel::discreteParameterChanged (int, float) {}

int CompressorDSPKernel::latencySamples() const
{
    return 0;
}

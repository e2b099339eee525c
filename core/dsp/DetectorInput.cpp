#include "core/dsp/DetectorInput.h"

#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstring>

namespace
{
// An infinity or a NaN reads as silence to the detector. The level passes over such a sample
// anyway, but the filters' recursion would carry it through the rest of the call (and their
// eight-sample groups back to the samples before it in its group): one bad sample would leave the
// detector deaf for the rest of the block.
void silenceNonFinite (float* x, std::size_t n) noexcept
{
    // Looked at first and written only where one is found: a store over every sample, read back
    // at once by the filters in wider loads, would stall them.
    if (vec::allFinite (x, n))
        return;
    for (std::size_t i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, x + i, sizeof (bits));
        bits = (bits & vec::exponentBits) == vec::exponentBits ? 0u : bits;
        std::memcpy (x + i, &bits, sizeof (bits));
    }
}
} // namespace

void DetectorInput::process (const float* const* source, float* const* detector, int channels, std::size_t n,
                             const ParamValue& gainDb) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        if (source != nullptr && source[c] != nullptr)
        {
            sourceGain.process (source[c], detector[c], n, gainDb);
            silenceNonFinite (detector[c], n);
        }
        else
        {
            juce::FloatVectorOperations::clear (detector[c], n);
        }
    }
}

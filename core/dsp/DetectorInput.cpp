#include "core/dsp/DetectorInput.h"

#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// An infinity or a NaN reads as silence to the detector: the level, the source meter and the
// listened detector follow the finite samples around it, as they do behind the detector filters,
// which take such a sample as silence themselves.
void silenceNonFinite (float* x, std::size_t n) noexcept
{
    // Looked at first and written only where one is found: a store over every sample, read back
    // at once in wider loads, would stall what reads them next.
    if (vec::allFinite (x, n))
        return;
    for (std::size_t i = 0; i < n; ++i)
        x[i] = vec::finiteOrZero (x[i]);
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

bool DetectorInput::passesThrough (const float* const* source, int channels, const ParamValue& gainDb) noexcept
{
    if (source == nullptr)
        return false;
    for (int c = 0; c < channels; ++c)
        if (source[c] == nullptr)
            return false;
    return sourceGain.isUnity (gainDb);
}

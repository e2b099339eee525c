#include "core/dsp/DetectorInput.h"

#include <juce_audio_basics/juce_audio_basics.h>

void DetectorInput::process (const float* const* source, float* const* detector, int channels, std::size_t n,
                             const ParamValue& gainDb) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        if (source != nullptr && source[c] != nullptr)
            sourceGain.process (source[c], detector[c], n, gainDb);
        else
            juce::FloatVectorOperations::clear (detector[c], n);
    }
}

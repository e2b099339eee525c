#pragma once

#include "core/dsp/Gain.h"

// The detector input stage: the chosen source (the main or the sidechain input) with the source
// gain, copied into the detector buffers in the same pass. A missing source channel gives a
// silent detector, and so does a non-finite sample (an infinity or a NaN, or a gain that overflows).
class DetectorInput
{
public:
    void process (const float* const* source, float* const* detector, int channels, std::size_t n,
                  const ParamValue& gainDb) noexcept;
    // Whether process would copy the source as it is, but for its non-finite samples: every
    // channel present and a gain of exactly 1.
    bool passesThrough (const float* const* source, int channels, const ParamValue& gainDb) noexcept;

    Gain sourceGain;
};

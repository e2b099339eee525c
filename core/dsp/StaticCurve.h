#pragma once

#include "core/dsp/ProcessBlock.h"
#include "core/platform/AlignedBuffer.h"

#include <limits>

// The static curve stage: the linear gain the compressor asks for at each detector level,
// downward compression above the threshold with a soft knee of half-width knee dB around it.
class StaticCurve
{
public:
    // The deepest gain change the curve asks for, and the largest boost, in dB.
    static constexpr float deepestReductionDb = -90.0f;
    static constexpr float largestBoostDb = 20.0f;

    StaticCurve();
    StaticCurve (const StaticCurve&) = delete;
    StaticCurve& operator= (const StaticCurve&) = delete;

    // gain[i] for levelDb[i], n at most maxBlockSize; threshold and knee in dB, ratio n:1.
    void process (const float* levelDb, float* gain, std::size_t n, const ParamValue& threshold,
                  const ParamValue& ratio, const ParamValue& knee) noexcept;

private:
    // The last run of a steady block: its level, settings and gain. A detector level holds one
    // value over many blocks, and a block that holds it again takes the gain without an exp.
    struct HeldRun
    {
        float level, threshold, ratio, knee, gain;
        bool matches (float x, float t, float r, float w) const noexcept
        {
            return x == level && t == threshold && r == ratio && w == knee;
        }
    };

    AlignedBuffer scratch[3];
    float expOfZero = 1.0f;
    // NaN matches no level: the first block computes.
    HeldRun held { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f, 1.0f };
};

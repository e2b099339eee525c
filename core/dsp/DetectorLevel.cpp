#include "core/dsp/DetectorLevel.h"

#include "core/params/ParameterTypes.h"
#include "core/platform/VectorOps.h"

#include <algorithm>
#include <limits>

DetectorLevel::DetectorLevel() : ramp (std::make_unique<ParameterRamp>()), levels (ProcessBlock::maxBlockSize)
{
    // The level starts at silence: a ramp from 0 dBFS would pull the first samples of a new block
    // into reduction.
    ramp->post (silenceDb);
    ramp->arrive();
}

void DetectorLevel::prepare (int channels, double rate)
{
    meter.prepare (channels, rate);
    sampleRate = rate;
}

const float* DetectorLevel::process (float* const* detector, int channels, std::size_t n) noexcept
{
    const auto rampLength = static_cast<std::uint64_t> (static_cast<double> (rampSeconds) * sampleRate);
    for (std::size_t p = 0; p < n; p += stretch)
    {
        const std::size_t k = std::min (stretch, n - p);
        float level = -std::numeric_limits<float>::infinity();
        for (int c = 0; c < channels; ++c)
        {
            meter.process (detector[c] + p, k, static_cast<std::size_t> (c), {});
            level = std::max (level, meter.levels[c]);
        }
        if (channels == 0)
            level = silenceDb;

        if (level != ramp->target.load (std::memory_order_relaxed))
            ramp->post (level);
        ramp->pickUp (rampLength);
        ramp->fillInto (levels + p, k);
    }
    return levels;
}

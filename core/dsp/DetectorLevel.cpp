#include "core/dsp/DetectorLevel.h"

#include "core/params/ParameterTypes.h"
#include "core/platform/VectorOps.h"

#include <algorithm>
#include <cmath>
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
    sampleRate = rate > 0.0 && std::isfinite (rate) ? rate : 0.0; // a ramp length is worked out from it
}

const float* DetectorLevel::process (float* const* detector, int channels, std::size_t n) noexcept
{
    const auto rampLength = static_cast<std::uint64_t> (static_cast<double> (rampSeconds) * sampleRate);
    for (std::size_t p = 0; p < n; p += stretch)
    {
        const std::size_t k = std::min (stretch, n - p);
        // The peak of the larger magnitude of the channels is the larger of their peaks.
        const float* linked[2] = { detector[0] + p, channels > 1 ? detector[1] + p : nullptr };
        float level = silenceDb;
        if (channels > 0)
        {
            meter.processLinked (linked, channels, k);
            level = meter.levels[0];
        }

        // The ramp belongs to the audio thread alone: a new level starts it at once, without the
        // posting that carries a parameter's value over from another thread.
        if (level != ramp->target.load (std::memory_order_relaxed))
        {
            ramp->start (level, rampLength, false);
            ++restarts;
        }
        ramp->fillInto (levels + p, k);
    }
    return levels;
}

// Audio code never reads the floating-point exception flags; without this GCC keeps the selects
// of the loops below as branches and leaves the loops scalar.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC optimize ("no-trapping-math")
#endif

#include "core/dsp/PeakMeter.h"

#include "core/platform/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The largest of N non-negative values (a NaN is passed over), in fixed-size steps the compiler
// unrolls into vector maxima.
template <std::size_t N>
float largestOf (const float* values) noexcept
{
    constexpr std::size_t lanes = 8;
    static_assert (N % lanes == 0, "whole steps only");
    float acc[lanes] {};
    for (std::size_t i = 0; i < N; i += lanes)
        for (std::size_t j = 0; j < lanes; ++j)
            acc[j] = values[i + j] > acc[j] ? values[i + j] : acc[j];
    for (std::size_t width = lanes / 2; width > 0; width /= 2)
        for (std::size_t j = 0; j < width; ++j)
            acc[j] = acc[j + width] > acc[j] ? acc[j + width] : acc[j];
    return acc[0];
}
} // namespace

PeakMeter::PeakMeter (bool withOffset)
    : addOffset (withOffset)
{
    history[0] = vec::allocate (windowLength);
    history[1] = vec::allocate (windowLength);
}

PeakMeter::~PeakMeter()
{
    vec::release (history[0]);
    vec::release (history[1]);
}

void PeakMeter::process (float* buffer, std::size_t numSamples, std::size_t channel, ProcessBlockParameters)
{
    if (channel > 1 || numSamples == 0)
        return;

    // Only the newest windowLength samples can still be inside the window after this call.
    const std::size_t k = std::min (numSamples, windowLength);
    const float* src = buffer + (numSamples - k);
    float* ring = history[channel];
    std::size_t& w = writePosition[channel];

    const std::size_t start = w;
    std::size_t written = 0;
    while (written < k)
    {
        const std::size_t run = std::min (k - written, windowLength - w);
        for (std::size_t i = 0; i < run; ++i)
            ring[w + i] = std::fabs (src[written + i]);
        written += run;
        w = (w + run) % windowLength;
    }

    // Refresh the peaks of the tiles that were written.
    const std::size_t span = std::min (tileCount, (start % tileLength + k + tileLength - 1) / tileLength);
    for (std::size_t t = 0; t < span; ++t)
    {
        const std::size_t tile = (start / tileLength + t) % tileCount;
        tilePeaks[channel][tile] = largestOf<tileLength> (ring + tile * tileLength);
    }

    const float peak = largestOf<tileCount> (tilePeaks[channel]);

    float level = 20.0f * vec::log10Scalar (std::clamp (peak, 0.000001f, std::numeric_limits<float>::max()));
    if (addOffset)
        level = std::max (level + 100.0f, 0.0f);
    levels[channel] = level;
}

#pragma once

#include "core/dsp/ProcessBlock.h"
#include "core/platform/AlignedBuffer.h"

#include <limits>

// The peak level of the last 1024 samples of channel 0 and channel 1, in decibels (at least
// -120), or with addOffset the level plus 100, floored at 0.
class PeakMeter : public MultiChannelProcessBlock<ProcessBlockParameters>
{
public:
    static constexpr std::size_t windowLength = 1024;
    // Peaks at or below this read as this (-120 dB): the meter cannot tell them apart.
    static constexpr float floorPeak = 0.000001f;

    explicit PeakMeter (bool addOffset);
    PeakMeter (const PeakMeter&) = delete;
    PeakMeter& operator= (const PeakMeter&) = delete;

    void reset() override {}
    // Forgets the window: the next call's level is that of its own samples alone. For a meter
    // that was left out while nobody looked at it.
    void restart() noexcept;
    void process (float* buffer, std::size_t numSamples, std::size_t channel, ProcessBlockParameters) override;
    // Channel 0 measures the larger magnitude of count (one or two) channels at each sample: the
    // peak of two linked channels in one pass.
    void processLinked (const float* const* channels, int count, std::size_t n) noexcept;

    float levels[2] { 0.0f, 0.0f };
    bool addOffset;

    // The peak of a channel's window as last measured (NaN before the first call).
    float peakOf (std::size_t channel) const noexcept { return lastPeak[channel & 1]; }

private:
    void measure (const float* const* sources, int count, std::size_t n, std::size_t channel) noexcept;

    // The window is kept as a ring of absolute values cut into tiles, each with its peak: a call
    // rewrites only the tiles its samples land in and takes the peak of the tile peaks, so its
    // cost follows the number of new samples instead of the window length.
    static constexpr std::size_t tileLength = 64;
    static constexpr std::size_t tileCount = windowLength / tileLength;

    AlignedBuffer history[2] { AlignedBuffer (windowLength), AlignedBuffer (windowLength) };
    float tilePeaks[2][tileCount] {};
    std::size_t writePosition[2] { 0, 0 };
    // The peak each channel's level was last taken from; NaN (never) before the first call.
    float lastPeak[2] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() };
};

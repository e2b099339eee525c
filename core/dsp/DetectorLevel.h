#pragma once

#include "core/dsp/PeakMeter.h"
#include "core/dsp/ProcessBlock.h"
#include "core/params/ParameterTypes.h"
#include "core/platform/AlignedBuffer.h"

#include <memory>

// The level stage: one detector level for all channels, so that they stay linked. It is the peak
// of the last 1024 samples over every channel, in dB, approached over a few samples whenever it
// changes. A long call is taken in stretches of the meter's window, so an early transient is not
// lost.
class DetectorLevel
{
public:
    static constexpr std::size_t stretch = PeakMeter::windowLength;
    // The level of silence (the meters' floor), dB.
    static constexpr float silenceDb = -120.0f;

    DetectorLevel();
    DetectorLevel (const DetectorLevel&) = delete;
    DetectorLevel& operator= (const DetectorLevel&) = delete;

    void prepare (int channels, double rate);
    // The level of each sample of detector[0 .. channels) in dB, n at most maxBlockSize.
    const float* process (float* const* detector, int channels, std::size_t n) noexcept;

    // How long the level takes to reach a new peak.
    float rampSeconds = 0.0001f;
    // The peak of the detector channels linked (channel 0 of the meter, no offset).
    PeakMeter meter { false };
    std::unique_ptr<ParameterRamp> ramp;
    // How often the level moved to a new value (for tests and diagnostics).
    std::uint64_t restarts = 0;

private:
    AlignedBuffer levels;
    double sampleRate = 44100.0;
};

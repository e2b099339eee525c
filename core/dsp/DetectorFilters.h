#pragma once

#include "core/dsp/BiquadFilter.h"
#include "core/platform/AlignedBuffer.h"

#include <limits>

// The detector filters stage: an optional high-pass and low-pass on the detector, both channels
// side by side. The frequencies come as note numbers (the parameter ramps run in notes) and are
// turned into hertz, held between 20 Hz and the rate / 2.1, and within the range the filters'
// designs hold at the rate (at rates far from audio's, 20 Hz can lie outside it).
class DetectorFilters
{
public:
    struct Settings
    {
        bool on = false;
        ParamValue note;
        ParamValue resonance; // dB
    };

    DetectorFilters();
    DetectorFilters (const DetectorFilters&) = delete;
    DetectorFilters& operator= (const DetectorFilters&) = delete;

    void prepare (int channels, double rate);
    void reset();
    // The filters over input (the detector buffers themselves, or the source as it is) into the
    // detector buffers.
    void process (const float* const* input, float* const* detector, int channels, std::size_t n,
                  const Settings& highPassSettings, const Settings& lowPassSettings) noexcept;

    BiquadFilter highPass { BiquadFilter::highPass };
    BiquadFilter lowPass { BiquadFilter::lowPass };

    // All that the next call's results depend on besides its input and settings: each channel's
    // memory and taps of both filters. Equal before and after a call: the same call again gives
    // the same output and leaves the filters as they are.
    struct Mark
    {
        vec::BiquadCascade::Mark sections[2][2] {};
        std::uint64_t tapsVersions[2][2] {};
        std::uint64_t coefficientUpdates[2] {};
        bool operator== (const Mark& other) const noexcept;
    };
    Mark mark() const noexcept;

private:
    // A filter's frequency in hertz for the block, converted into its own buffer. A steady note
    // met last block (at the same limit) is the frequency already converted.
    struct Frequency
    {
        ParamValue of (const ParamValue& note, std::size_t n, float floor, float limit) noexcept;

        AlignedBuffer hz;
        // The steady note last converted and the range it was held in; NaN after a ramp.
        float steadyNote = std::numeric_limits<float>::quiet_NaN();
        float steadyFloor = std::numeric_limits<float>::quiet_NaN();
        float steadyLimit = std::numeric_limits<float>::quiet_NaN();
    };

    Frequency highPassHz, lowPassHz;
    double sampleRate = 44100.0;
    // The lowest and highest frequency either filter takes at this rate, worked out when prepared:
    // 20 Hz and the rate / 2.1 at audio rates.
    float frequencyFloor = 20.0f;
    float frequencyLimit = static_cast<float> (44100.0 / 2.1);
};

#pragma once

#include "core/dsp/DetectorLevel.h"
#include "core/dsp/DynamicsParameters.h"
#include "core/dsp/GainEnvelope.h"
#include "core/dsp/LookAheadLine.h"
#include "core/dsp/MakeUpGain.h"
#include "core/dsp/PeakMeter.h"
#include "core/dsp/StaticCurve.h"
#include "core/platform/AlignedBuffer.h"
#include "core/platform/BiquadCascade.h"

#include <cstdint>

// The compressor's dynamics stages in signal order: from the detector signal one linked level,
// the gain the static curve asks for, that gain shaped by attack, release and smoothing, the
// make-up, and the look-ahead delay of the main signal with the gain applied.
class Compressor
{
public:
    static constexpr int maxChannels = 2;

    Compressor();
    Compressor (const Compressor&) = delete;
    Compressor& operator= (const Compressor&) = delete;

    // longestLookAhead: the longest look-ahead the caller will ask for at this rate, in samples.
    void prepare (int channels, double rate, int longestLookAhead = 0);
    // Clears the look-ahead history only; the gain reduction carries on where it was.
    void reset();

    // detector[c] is read; main[c] becomes input[c] delayed and gain-reduced (input may be main);
    // dry[c] the delayed input before any gain. n is at most maxBlockSize; one buffer per channel.
    // With a mix, the look-ahead's pass writes the mixed output as well. detectorSilent and
    // inputSilent: the caller knows every detector sample, or every input sample, to be a positive
    // zero (only while shortcuts are allowed). True when the mix's every output is known to hold
    // positive zeros (silence through stages at rest).
    bool processDynamics (float* const* detector, const float* const* input, float* const* main, float* const* dry,
                          std::size_t n, const CompressorParameters& params, const LookAheadMix& mix = LookAheadMix {},
                          bool detectorSilent = false, bool inputSilent = false) noexcept;

    DetectorLevel level;
    StaticCurve curve;
    GainEnvelope envelope;
    MakeUpGain makeUp;
    LookAheadLine lookAhead;
    // The gain applied to channel 0 (every channel takes the same), offset by 100 dB.
    PeakMeter reductionMeter { true };
    // The reduction meter runs (it has no reader but the editor's display).
    bool meterReduction = true;
    // The gain the curve asked for in the last call, before the envelope.
    AlignedBuffer targetGain;
    // Calls whose gains were those of the call before, the dynamics stages being at rest on a
    // quiet detector (for tests and diagnostics).
    std::uint64_t restingCalls = 0;

private:
    // What the dynamics stages' results depend on besides the detector, the settings and the
    // length: the level's ramp, the envelope and its smoother, the make-up's smoothing.
    struct Standing
    {
        float levelEnd;
        std::uint64_t levelRemaining;
        std::uint64_t levelRestarts;
        float envelopeState;
        vec::BiquadCascade::Mark smoother;
        float smoothedReductionDb;
        float makeUpDb;
        bool operator== (const Standing& other) const noexcept;
    };
    // The settings of a call, when all of them are constants.
    struct Settings
    {
        float threshold, ratio, knee, attack, release;
        std::int32_t makeUpMode;
        bool keyedBySidechain;
        bool operator== (const Settings& other) const noexcept;
    };

    Standing standing() const noexcept;
    // The level, curve, envelope and make-up of a call that is not a repeat at rest, and whether
    // they came to rest. Kept out of line: a call at rest then does without the stages' frame.
    __attribute__ ((noinline)) void runStages (float* const* detector, std::size_t n, const CompressorParameters& p,
                                               bool quiet, const Settings& settings, float*& gain,
                                               const float*& makeUpGain) noexcept;
    bool settingsOf (const CompressorParameters& p, Settings& out) const noexcept;
    // Every detector sample reads as the meters' floor (a NaN does not).
    bool detectorQuiet (float* const* detector, std::size_t n) const noexcept;

    int channels = maxChannels;

    // The last call ran on a quiet detector, with the level's window quiet, and left every dynamics
    // stage as it found it: the same call again (same length and settings, a quiet detector) gives
    // the same gains, which are still in their buffers, and leaves the stages as they are.
    bool resting = false;
    std::size_t restLength = 0;
    Settings restSettings {};
    float* restGain = nullptr;
    const float* restMakeUp = nullptr;
    // Every value of those gains is finite and not negative: positive zeros times them stay so.
    bool restKeepsZeros = false;
};

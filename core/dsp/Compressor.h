#pragma once

#include "core/dsp/DetectorLevel.h"
#include "core/dsp/DynamicsParameters.h"
#include "core/dsp/GainEnvelope.h"
#include "core/dsp/LookAheadLine.h"
#include "core/dsp/MakeUpGain.h"
#include "core/dsp/PeakMeter.h"
#include "core/dsp/StaticCurve.h"
#include "core/platform/AlignedBuffer.h"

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

    void prepare (int channels, double rate);
    // Clears the look-ahead history only; the gain reduction carries on where it was.
    void reset();

    // detector[c] is read; main[c] becomes input[c] delayed and gain-reduced (input may be main);
    // dry[c] the delayed input before any gain. n is at most maxBlockSize; one buffer per channel.
    // With a mix, the look-ahead's pass writes the mixed output as well.
    void processDynamics (float* const* detector, const float* const* input, float* const* main, float* const* dry,
                          std::size_t n, const CompressorParameters& params,
                          const LookAheadMix& mix = LookAheadMix {}) noexcept;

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

private:
    int channels = maxChannels;
};

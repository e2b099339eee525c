#pragma once

#include "core/dsp/OnePoleSmoother.h"
#include "core/dsp/ProcessBlock.h"
#include "core/platform/AlignedBuffer.h"

#include <cstdint>

// The make-up stage: off, passive (half the static reduction of a full-scale input) or active
// (answers the applied reduction, smoothed over 100 ms). A compressor keyed by the sidechain
// makes up nothing.
class MakeUpGain
{
public:
    enum Mode : int
    {
        off = 0,
        passive = 1,
        active = 2
    };

    MakeUpGain();
    MakeUpGain (const MakeUpGain&) = delete;
    MakeUpGain& operator= (const MakeUpGain&) = delete;

    void prepare (double rate) noexcept;
    // The make-up gain of each sample for the smoothed gain envelope[0 .. n), or null for none
    // (a gain of exactly 1, so that the caller leaves the multiply out). envelopeHeld: the caller
    // knows every envelope sample to be envelope[0].
    const float* process (const float* envelope, std::size_t n, const ParamValue& threshold, const ParamValue& ratio,
                          bool envelopeHeld = false) noexcept;

    std::int32_t mode = off;
    bool keyedBySidechain = false;
    // The make-up of the last sample, dB (shown with the curve).
    float makeUpDb = 0.0f;
    float smoothedReductionDb = 0.0f;
    // Active calls that repeated a settled call before them, its gains left in place (for tests
    // and diagnostics).
    std::uint64_t settledCalls = 0;

private:
    bool applies() const noexcept { return ! keyedBySidechain && mode != off; }

    AlignedBuffer gain;
    AlignedBuffer reductionDb;
    AlignedBuffer scratch[2];
    OnePoleSmoother reductionSmoother;
    // The steady passive settings whose gains fill the first passiveLength samples of gain (0:
    // none), and their make-up in dB.
    std::size_t passiveLength = 0;
    float passiveThreshold = 0.0f, passiveRatio = 0.0f, passiveDb = 0.0f;
    double sampleRate = 44100.0;
    // The last active call's envelope held one value (settledEnvelope, over settledLength samples)
    // and left the smoothed reduction where it found it (settledReductionDb): the gains it wrote
    // are those of the same call again.
    bool settled = false;
    std::size_t settledLength = 0;
    float settledEnvelope = 0.0f, settledReductionDb = 0.0f;
};

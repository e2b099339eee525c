#pragma once

#include "core/dsp/ProcessBlock.h"
#include "core/kernel/DSPKernel.h"
#include "core/params/CompressorParameterList.h"
#include "core/platform/AlignedBuffer.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class Compressor;
class DetectorFilters;
class DetectorInput;
class Gain;
class PeakMeter;
class SimpleDelay;
class DryWet;

// The compressor's kernel. Per block, in signal order (docs/signal-path.md draws it): the
// parameter ramps become block buffers; the detector input (main or sidechain, with source gain)
// and its filters; the compressor's dynamics stages (level, static curve, envelope and smoothing,
// make-up, look-ahead); the output gain; the dry/wet mix or listening to the detector; the values
// the editor displays.
//
// Threads: switches and choices may change on any thread. They are stored in atomics and taken
// over by the audio thread at the start of its next block; a look-ahead change (which resets the
// blocks) is carried out there too, never while a block is being processed.
class CompressorDSPKernel : public FilterDSPKernel
{
public:
    CompressorDSPKernel();
    ~CompressorDSPKernel() override;

    float constrainRandomValue (std::map<int, float> chosen, int index, float value) override;
    void prepareBlocks() override;
    // Any number of samples: longer calls are processed in stretches of maxBlockSize.
    void process (std::size_t numSamples, int startSample, int bus) override;
    // The main input through the look-ahead line alone: the line the compressor reads when it
    // runs again holds the input of the bypassed span, so both switches are seamless.
    void processBypassed (std::size_t numSamples) override;
    void discreteParameterChanged (int index, float value) override;
    void resetBlocks() override;
    // The look-ahead asked for last (or the largest one, with constantLatency), in samples at the
    // prepared rate; the audio thread applies it at the start of the next block.
    int latencySamples() const override;
    // Audio thread or preparation: take the chosen look-ahead over and reset the blocks.
    void updateLookAhead();

    // Report the largest look-ahead and delay the output by the difference; the processor clears it.
    bool constantLatency = true;

    std::unique_ptr<ParameterBufferList> bufferList;
    std::unique_ptr<DetectorInput> detectorInput;
    std::unique_ptr<DetectorFilters> detectorFilters;
    std::unique_ptr<Compressor> compressor;
    std::unique_ptr<Gain> outputGain;
    std::unique_ptr<DryWet> dryWet;
    std::unique_ptr<PeakMeter> sourceMeter;
    std::unique_ptr<PeakMeter> outputMeter;
    std::unique_ptr<SimpleDelay> outputDelay;

    // The stretch's work blocks, two channels each; the stages take them as channel arrays, so
    // the arrays below point into this storage.
    AlignedBuffer workBlocks[3][2];
    float* mainBuffers[2];
    float* detectorBuffers[2];
    float* dryBuffers[2];

    std::int32_t lookAheadSamples = 0;
    std::int32_t maxLookAheadSamples = 0;
    std::vector<float> lookAheadTimes { 0.0f, 0.002f, 0.005f };
    std::int32_t lookAheadIndex = 0;

    // Written by any thread, read once per block.
    std::atomic<std::int32_t> sidechainSource { 0 };
    std::atomic<bool> sidechainActive { false };
    std::atomic<std::int32_t> makeUpMode { 0 };
    std::atomic<bool> lowPassOn { true };
    std::atomic<bool> highPassOn { true };
    std::atomic<bool> listen { false };

    // Calls whose detector was that of the call before, a silent source on detector stages at
    // rest (for tests and diagnostics).
    std::uint64_t restingDetectorCalls = 0;

private:
    void processStretch (std::size_t n, float* const* in, float* const* side, float* const* out);
    int lookAheadSamplesFor (int index) const noexcept;
    // Start of a block: a look-ahead chosen since the last one is taken over.
    void takeOverLookAhead();

    // The stages of a stretch, in signal order.
    void fillRampBlocks (std::size_t n) noexcept;
    // The detector input, its gain and its filters; left out when they would repeat the last call.
    void buildDetector (float* const* in, float* const* side, int channels, std::size_t n) noexcept;
    void takeMainInput (float* const* in, const float** mainInput, int channels, std::size_t n) noexcept;
    // Whether an editor reads the display values lately; meters restart when it comes back.
    bool displaysShown (std::size_t n) noexcept;
    void applyOutputGain (int channels, std::size_t n, bool metered) noexcept;
    // The output gain is held at 0 dB for the current stretch: there is nothing to apply.
    bool outputGainIsUnity() const noexcept;
    // Whether the look-ahead's pass can write the mixed output (its gains are then in place).
    bool mixInLookAhead (std::size_t n) noexcept;
    // mixed: the look-ahead's pass has written the mix already; the output delay still follows.
    // silent: every output sample is known to be a positive zero (only with mixed).
    void mixOrListen (float* const* out, int channels, std::size_t n, bool mixed, bool silent) noexcept;
    void publishDisplays (int channels) noexcept;

    // A ramped parameter's block for the current stretch: a constant while its ramp is at rest,
    // so that the stages that can take it as one value.
    ParamValue valueOf (int index) const noexcept;
    const float* blockOf (int index) const noexcept { return (*bufferList)[index].buffer; }

    // Each ramped parameter with its ramp and its block-buffer entry, gathered once.
    struct RampSlot
    {
        int index;
        ParameterRamp* ramp;
        ParameterBufferList::Entry* entry;
        // The stages read this parameter at a block's first sample only (the envelope's times).
        bool firstSampleOnly;
    };
    std::vector<RampSlot> rampSlots;
    // Per parameter index: its ramp was at rest for the current stretch.
    bool steady[CompressorParam::count] {};
    // Per parameter index: the value of a steady ramp (what its buffer holds), kept beside the
    // flags so that a stage's settings cost no walk to the buffers.
    float steadyValue[CompressorParam::count] {};
    // The length of the last stretch after which every ramp was at rest with its buffer holding
    // its constant (0: not so, or a ramp was picked up since).
    std::size_t rampsAtRestFor = 0;
    // The slots (bit i for rampSlots[i]) whose ramps moved, or did not yet hold their constant,
    // after the last stretch, when that stretch was movingSlotsFor samples long and no ramp was
    // picked up since (0: every slot is visited). The others still hold their constant for that
    // length: while one parameter is automated, a stretch visits its ramp alone.
    std::uint64_t movingSlots = 0;
    std::size_t movingSlotsFor = 0;

    // Samples processed since the display reader last marked a read, and whether the display
    // work ran in the last stretch.
    std::uint64_t samplesSinceDisplayRead = 0;
    bool displaysRan = true;

    // The detector stages' settings for a call, when all of them are constants.
    struct DetectorSettings
    {
        float sourceGain, highPassNote, highPassResonance, lowPassNote, lowPassResonance;
        // High-pass on, low-pass on, sidechain: a bit each in one word, stored and compared whole
        // (three flags stored a byte at a time and then compared as one wider load stall the load).
        std::uint32_t switches;
        int channels;
        static constexpr std::uint32_t highPassSwitch = 1u, lowPassSwitch = 1u << 1, sidechainSwitch = 1u << 2;
        bool operator== (const DetectorSettings& other) const noexcept;
    };
    // The last call's source was silent (every sample a positive zero, or missing), so was the
    // detector it gave, and the filters were left as they were found: a call of the same length
    // and settings on a silent source gives the same detector, which is still in its buffers.
    bool detectorResting = false;
    std::size_t detectorRestLength = 0;
    DetectorSettings detectorRestSettings {};

    std::atomic<std::int32_t> requestedLookAhead { 0 };
    std::atomic<bool> lookAheadChanged { false };
};

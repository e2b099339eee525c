#pragma once

#include "core/dsp/ProcessBlock.h"
#include "core/platform/BiquadCascade.h"

#include <memory>
#include <vector>

// Coefficients of one second-order section; a0 is 1. The difference equation is
// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
struct BiquadCoefficients
{
    float sampleRate = 44100.0f;
    float a1 = 0.0f, a2 = 0.0f, b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};

// One channel's section: its memory, held by our own biquad cascade. A reset keeps it: the detector
// filters must not start over (and click) when the look-ahead changes.
struct BiquadSectionState
{
    vec::BiquadCascade cascade { 1 };
    // The filter's coefficient count when the cascade was last given its taps: while it matches,
    // the taps are current and need not be handed over again. No taps yet at first.
    std::uint64_t tapsVersion = ~std::uint64_t { 0 };
};

// A second-order filter of one of eight responses, run per channel; coefficients follow the
// frequency, resonance and gain inputs and are recomputed only when one of them changes.
class BiquadFilter : public MultiChannelProcessBlock<BiquadFilterParameters>
{
public:
    enum Type : int
    {
        lowPass = 0,
        highPass,
        bandPass,
        notch,
        peak,
        lowShelf,
        highShelf,
        allPass
    };

    explicit BiquadFilter (int type);
    BiquadFilter (const BiquadFilter&) = delete;
    BiquadFilter& operator= (const BiquadFilter&) = delete;

    // Rebuilds the filter memory (allocates): the filter starts from silence.
    void prepare (int channels, double rate) override;
    void reset() override;
    void process (float* buffer, std::size_t numSamples, std::size_t channel, BiquadFilterParameters params) override;
    // Channels 0 .. count - 1 (buffers[c] for channel c) with the same inputs: the result of one
    // process call per channel, with two channels filtered side by side in one loop. The signal
    // is read from inputs[c] (which may be buffers[c]) and the result written to buffers[c]: a
    // filter reading a buffer of its own spares its caller a copy, and with it a pass of stores
    // that the filter would load back at once.
    void processChannels (const float* const* inputs, float* const* buffers, std::size_t count, std::size_t numSamples,
                          const BiquadFilterParameters& params);
    void processChannels (float* const* buffers, std::size_t count, std::size_t numSamples,
                          const BiquadFilterParameters& params)
    {
        processChannels (buffers, buffers, count, numSamples, params);
    }
    // first.processChannels (inputs into buffers, firstParams), then second.processChannels
    // (buffers in place, secondParams), bit for bit. Two channels through two single-section
    // filters that each keep one set of coefficients for the call: a call that each of the four
    // recursions would step on its own (a very short one, or a short one on new coefficients in
    // both filters) steps them side by side, sample by sample, as the lanes of one vector.
    static void processChannelsInSeries (BiquadFilter& first, const BiquadFilterParameters& firstParams,
                                         BiquadFilter& second, const BiquadFilterParameters& secondParams,
                                         const float* const* inputs, float* const* buffers, std::size_t count,
                                         std::size_t numSamples);
    static void processChannelsInSeries (BiquadFilter& first, const BiquadFilterParameters& firstParams,
                                         BiquadFilter& second, const BiquadFilterParameters& secondParams,
                                         float* const* buffers, std::size_t count, std::size_t numSamples)
    {
        processChannelsInSeries (first, firstParams, second, secondParams, buffers, buffers, count, numSamples);
    }

    // Sets the memory of a channel's sections to the steady state of a constant input, so that
    // the filter starts at rest on that value instead of rising from zero.
    void settleAt (std::size_t channel, float input, BiquadFilterParameters params);
    // Sets one section's memory to its steady state for the constant input x under coefficients
    // c; returns the section's steady output.
    static float restAt (vec::BiquadCascade& cascade, const BiquadCoefficients& c, float x) noexcept;

    // Fills a1, a2, b0, b1, b2 from c.sampleRate and the inputs; a type outside 0-7 leaves c as it was.
    static void computeCoefficients (BiquadCoefficients& c, float frequency, float resonanceDb, float gainDb, int type);

    // The frequencies whose sections hold at a rate, whatever the resonance (-24 .. +24 dB). Above
    // half the rate the design folds over (a negative tangent: poles outside the unit circle), so
    // the highest is the rate / 2.1. Below a ten-thousandth of the rate the poles' distance from
    // the unit circle is smaller than the rounding of single-precision a1 and a2: the section
    // grows without bound, or a low-pass loses its gain altogether.
    static float highestDesignFrequency (double rate) noexcept { return static_cast<float> (rate / 2.1); }
    static float lowestDesignFrequency (double rate) noexcept { return static_cast<float> (rate) * 1.0e-4f; }

    std::vector<std::unique_ptr<BiquadSectionState>> states; // channel c, section s at c + s * numChannels
    std::int32_t type;
    std::int32_t sectionsPerChannel = 1;
    std::int32_t sectionsToAllocate = 1;
    float lastFrequency = 0.0f, lastResonance = 0.0f, lastGain = 0.0f;
    bool coefficientsDirty = false;
    std::int32_t lastType = 0;
    BiquadCoefficients coefficients;

    // Coefficient computations so far (for tests and diagnostics).
    std::uint64_t coefficientUpdates = 0;

private:
    void updateCoefficients (float f, float r, float g) noexcept;
    // True when a call of numSamples takes one coefficient set and one section per channel.
    bool isSingleStretch (std::size_t numSamples, const BiquadFilterParameters& params) const noexcept;
    // Runs filter (section, start, length) over the call in stretches of one coefficient set.
    template <typename FilterStretch>
    void forEachStretch (std::size_t numSamples, const BiquadFilterParameters& params, FilterStretch&& filter);
    // Where a channel's section sits in states.
    std::size_t stateIndex (std::size_t channel, int section) const noexcept;
    // The cascade of a channel's section with the current coefficients as its taps; null if absent.
    vec::BiquadCascade* currentCascadeAt (std::size_t channel, int section) const noexcept;
};

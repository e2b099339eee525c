#pragma once

#include "core/dsp/ProcessBlock.h"
#include "core/platform/AlignedBuffer.h"

#include <memory>
#include <vector>

// One channel's delay memory: a ring of the most recent input samples.
struct DelayLine
{
    explicit DelayLine (std::uint64_t capacity);

    std::uint64_t capacity;
    AlignedBuffer samples;
    std::uint64_t lastCount = 0;     // samples of the previous call
    std::uint64_t writePosition = 0; // where the next input sample goes
};

// Delays each channel by a whole number of samples. Calls of any length are taken in stretches
// that fit the line beside the delay, so a long host block cannot overrun it.
class SimpleDelay : public MultiChannelProcessBlock<SimpleDelayParameters>
{
public:
    explicit SimpleDelay (std::uint64_t capacity = 5000);
    SimpleDelay (const SimpleDelay&) = delete;
    SimpleDelay& operator= (const SimpleDelay&) = delete;

    // Rebuilds the lines (allocates): the delay starts from silence.
    void prepare (int channels, double rate) override;
    void reset() override;
    // delaySamples is held inside 0 .. capacity - 1.
    void process (float* buffer, std::size_t numSamples, std::size_t channel, SimpleDelayParameters params) override;
    // The same from input to a separate output (which may also be the input): the line itself
    // keeps the input, so a caller needs no copy of its own.
    void process (const float* input, float* output, std::size_t numSamples, std::size_t channel,
                  SimpleDelayParameters params);

    std::uint64_t capacity;
    std::vector<std::unique_ptr<DelayLine>> lines;
};

#pragma once

#include "core/dsp/ProcessBlock.h"
#include "core/platform/AlignedBuffer.h"
#include "core/platform/Shortcuts.h"

#include <algorithm>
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
    // How many of the latest samples stored are known to be positive zeros (the whole line, as
    // cleared, counts as such): capacity when the line holds nothing else.
    std::uint64_t silentRun;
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
    // From the next prepare on, the lines hold delays up to longestDelay beside a whole block, so
    // that a call of up to a block at any of those delays goes through in one stretch (a delay is
    // as long in time at any rate, so in samples it grows with the rate); lines made long enough
    // for that keep the size they were made with.
    void holdDelaysUpTo (std::uint64_t longestDelay) noexcept;
    void reset() override;
    // delaySamples is held inside 0 .. capacity - 1.
    void process (float* buffer, std::size_t numSamples, std::size_t channel, SimpleDelayParameters params) override;
    // The same from input to a separate output (which may also be the input): the line itself
    // keeps the input, so a caller needs no copy of its own.
    void process (const float* input, float* output, std::size_t numSamples, std::size_t channel,
                  SimpleDelayParameters params);

    // The same in place, for a buffer the caller knows to hold positive zeros only.
    void processSilence (float* buffer, std::size_t numSamples, std::size_t channel,
                         SimpleDelayParameters params) noexcept;

    // Stores input[0 .. numSamples) and hands the delayed samples over straight from the line, as
    // take (delayed, offset, count): delayed[0 .. count) are the outputs offset .. offset + count.
    // A caller that works on the delayed signal needs no copy of it. inputSilent: the caller knows
    // every input sample to be a positive zero (the line counts them).
    template <typename Take>
    void processInto (const float* input, std::size_t numSamples, std::size_t channel, SimpleDelayParameters params,
                      Take&& take, bool inputSilent = false) noexcept;

    // For an input of numSamples positive zeros on a line that holds nothing but positive zeros:
    // storing would write zeros over zeros and every delayed sample is a positive zero, so only
    // the write position moves on. True when so; false (nothing done) otherwise.
    bool passSilence (std::size_t numSamples, std::size_t channel) noexcept;
    // The lines of channels 0 .. channels - 1 hold nothing but positive zeros (the shortcut
    // above applies to each).
    bool holdOnlySilence (int channels) const noexcept
    {
        const auto count = static_cast<std::size_t> (channels);
        const std::uint64_t wanted = firstLines (count);
        return count < 64 && count <= lines.size() && (silentLines & wanted) == wanted && shortcuts::allowed();
    }

    std::uint64_t capacity;
    // The capacity the delay was made with: the least it holds.
    const std::uint64_t madeCapacity;
    std::vector<std::unique_ptr<DelayLine>> lines;
    // Bit c: channel c's line holds nothing but positive zeros (its silentRun is its capacity),
    // kept beside the lines so that a look at every channel costs one word. Lines beyond the
    // word's width never count as silent.
    std::uint64_t silentLines = 0;
    // Calls that only moved a line's position on, silence passing a line of silence (for tests
    // and diagnostics).
    std::uint64_t silentCalls = 0;

private:
    // Stores one stretch (at most size - delay samples) at the write position.
    void store (DelayLine& line, std::size_t channel, const float* input, std::size_t k, bool silent) noexcept;
    std::size_t heldDelay (const DelayLine& line, SimpleDelayParameters params) const noexcept;
    // The bits of silentLines that stand for the first count lines (all of them from 64 up).
    static constexpr std::uint64_t firstLines (std::size_t count) noexcept
    {
        return count >= 64 ? ~std::uint64_t { 0 } : (std::uint64_t { 1 } << count) - 1;
    }
};

template <typename Take>
void SimpleDelay::processInto (const float* input, std::size_t numSamples, std::size_t channel,
                               SimpleDelayParameters params, Take&& take, bool inputSilent) noexcept
{
    if (channel >= lines.size())
        return;

    DelayLine& line = *lines[channel];
    const std::size_t size = static_cast<std::size_t> (line.capacity);
    const std::size_t d = heldDelay (line, params);

    // Each stretch first stores its input, then reads the samples d behind it; a stretch no longer
    // than size - d cannot overwrite a sample it still has to read.
    const std::size_t stretch = size - d;
    for (std::size_t p = 0; p < numSamples; p += stretch)
    {
        const std::size_t k = std::min (stretch, numSamples - p);
        const auto w = static_cast<std::size_t> (line.writePosition);
        store (line, channel, input + p, k, inputSilent);

        // (w + size - d) modulo size, without a division: d < size and w < size.
        const std::size_t r = w >= d ? w - d : w + size - d;
        const std::size_t first = std::min (k, size - r);
        take (static_cast<const float*> (line.samples + r), p, first);
        if (first < k)
            take (static_cast<const float*> (line.samples), p + first, k - first);
    }
    line.lastCount = numSamples;
}

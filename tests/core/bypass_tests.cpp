#include "core/processor/CompressorProcessor.h"

#include "KernelRig.h"
#include "ProcessorRig.h"
#include "support/DrivenTimers.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace dsptest;

namespace
{
// Host blocks as the VST3 wrapper hands them over: the main input in place on channels 0-1, a
// silent sidechain on 2-3, and each block processed or bypassed as bypassedAt says.
struct HostBlock
{
    int length;
    bool bypassed;
};

Signal render (CompressorProcessor& p, const Signal& main, const std::function<HostBlock (int position)>& next)
{
    const int n = static_cast<int> (main.size());
    juce::AudioBuffer<float> buffer (4, 1);
    juce::MidiBuffer midi;
    Signal out (main.size());
    for (int pos = 0; pos < n;)
    {
        const HostBlock block = next (pos);
        const int k = std::min (block.length, n - pos);
        buffer.setSize (4, k, false, false, true);
        buffer.clear();
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, main.data() + pos, k);
        if (block.bypassed)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), k, out.begin() + pos);
        pos += k;
    }
    return out;
}

// A processor whose processed output is its input delayed by the look-ahead: no compression, no
// make-up, all wet, no filters.
void makeTransparent (CompressorProcessor& p, float lookAhead)
{
    setReal (p, "Ratio", 1.0f);
    setReal (p, "MakeUp", 0.0f);
    setReal (p, "CompressorParamEnum::DryWet", 100.0f);
    setReal (p, "OutputGain", 0.0f);
    setReal (p, "SourceGain", 0.0f);
    setReal (p, "HighPassFilter", 0.0f);
    setReal (p, "LowPassFilter", 0.0f);
    setReal (p, "LookAhead", lookAhead);
}
} // namespace

// Switching bypass on and off never repeats or drops audio: processed or bypassed, every block
// comes out as the input delayed by the reported latency, at every look-ahead, with host blocks
// that do not divide the latency (fixed and random lengths, switching at random blocks).
TEST (DspBypass, SwitchingBypassKeepsTheOutputContinuous)
{
    struct Case
    {
        float lookAhead;
        int expectedLatency;
    };
    for (const Case k : { Case { 0.0f, 0 }, Case { 1.0f, 96 }, Case { 2.0f, 239 } })
    {
        for (const bool randomBlocks : { false, true })
        {
            SCOPED_TRACE (testing::Message()
                          << "look-ahead " << k.lookAhead << (randomBlocks ? ", random blocks" : ", blocks of 100"));
            CompressorProcessor p;
            p.prepareToPlay (48000.0, 700);
            makeTransparent (p, k.lookAhead);
            // Let the parameter ramps settle and the latency reach the host (a change on the message
            // thread is reported once the message thread is out of it, as a posted message).
            render (p, Signal (4800, 0.0f), [] (int) { return HostBlock { 100, false }; });
            ostrel::test::deliverPostedMessages();
            ASSERT_EQ (p.getLatencySamples(), k.expectedLatency);

            // Distinct values every sample, so that a repeated or dropped stretch shows.
            Signal in (24000);
            for (std::size_t i = 0; i < in.size(); ++i)
                in[i] = 0.5f
                        * static_cast<float> (std::sin (0.0123 * static_cast<double> (i))
                                              + 0.3 * std::sin (0.7 * static_cast<double> (i)));

            std::mt19937 random (7u + static_cast<unsigned> (k.lookAhead));
            std::uniform_int_distribution<int> length (1, 700);
            const auto next = [&] (int position) -> HostBlock
            {
                if (randomBlocks)
                    return { length (random), random() % 3 == 0 };
                // Bypassed over samples 6000-12000 and 16000-17000.
                return { 100, (position >= 6000 && position < 12000) || (position >= 16000 && position < 17000) };
            };
            const Signal out = render (p, in, next);
            const auto latency = static_cast<std::size_t> (k.expectedLatency);
            for (std::size_t i = 0; i < out.size(); ++i)
            {
                const float expected = i < latency ? 0.0f : in[i - latency];
                ASSERT_NEAR (out[i], expected, 1e-5f) << "sample " << i;
            }
        }
    }
}

// The VST3 wrapper may call process before it prepares the plug-in: such a block passes the main
// input through untouched, processed or bypassed, and silences the outputs that have no input.
TEST (DspBypass, BlocksBeforePreparationPassTheInputThrough)
{
    for (const bool bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "processed");
        CompressorProcessor p;
        juce::AudioBuffer<float> buffer (4, 64);
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (c, i, 0.25f * static_cast<float> (c + 1) * static_cast<float> (std::sin (0.1 * i)));
        const juce::AudioBuffer<float> input (buffer);
        juce::MidiBuffer midi;
        for (int repeat = 0; repeat < 3; ++repeat)
        {
            if (bypassed)
                p.processBlockBypassed (buffer, midi);
            else
                p.processBlock (buffer, midi);
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << "channel " << c << ", sample " << i;

        // Prepared afterwards, the plug-in processes as usual.
        p.prepareToPlay (48000.0, 64);
        p.processBlock (buffer, midi);
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
    }
}

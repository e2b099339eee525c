#include "core/dsp/CompressorDSPKernel.h"
#include "core/processor/CompressorProcessor.h"

#include "KernelRig.h"
#include "ProcessorRig.h"
#include "support/DrivenTimers.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
// Main input on channels 0-1 (processed in place), sidechain on 2-3, in host blocks of any length.
Signal render (CompressorProcessor& p, const Signal& main, const Signal& side, int blockSize)
{
    const int n = static_cast<int> (main.size());
    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;
    Signal out (main.size());
    for (int pos = 0; pos < n; pos += blockSize)
    {
        const int k = std::min (blockSize, n - pos);
        buffer.setSize (4, k, false, false, true);
        for (int c = 0; c < 2; ++c)
        {
            buffer.copyFrom (c, 0, main.data() + pos, k);
            buffer.copyFrom (c + 2, 0, side.data() + pos, k);
        }
        p.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), k, out.begin() + pos);
    }
    return out;
}
} // namespace

// Through the processor: the reported latency follows the look-ahead choice, and an impulse comes
// out exactly that many samples late, also from host blocks longer than the kernel's buffers.
TEST (DspProcessor, ReportedLatencyMatchesTheImpulseDelay)
{
    struct Case
    {
        double rate;
        float choice;
        int block;
        int expected;
    };
    const Case cases[] = {
        { 48000, 2, 512, 239 }, { 44100, 1, 64, 88 }, { 44100, 2, 10000, 220 }, { 192000, 2, 9000, 959 }
    };
    for (const auto& k : cases)
    {
        CompressorProcessor p;
        p.prepareToPlay (k.rate, k.block);
        setReal (p, "Ratio", 1.0f);
        setReal (p, "MakeUp", 0.0f);
        setReal (p, "CompressorParamEnum::DryWet", 100.0f);
        setReal (p, "OutputGain", 0.0f);
        setReal (p, "SourceListen", 0.0f);
        setReal (p, "Sidechain", 0.0f);
        setReal (p, "LookAhead", k.choice);

        // Let every parameter ramp settle; the change made on this (message) thread reaches the
        // host once the message thread is out of it, as a posted message.
        render (p, Signal (static_cast<std::size_t> (k.rate * 0.05), 0.0f),
                Signal (static_cast<std::size_t> (k.rate * 0.05), 0.0f), k.block);
        ostrel::test::deliverPostedMessages();
        EXPECT_EQ (p.getLatencySamples(), k.expected) << k.rate;

        Signal in (30000, 0.0f);
        in[20001] = 0.5f;
        const Signal out = render (p, in, Signal (in.size(), 0.0f), k.block);
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[i], i == 20001 + static_cast<std::size_t> (k.expected) ? 0.5f : 0.0f, 1e-6f)
                << k.rate << " Hz, blocks of " << k.block << ", sample " << i;
    }
}

// The processor hands the kernel the sidechain bus: a loud key compresses a quiet main signal.
TEST (DspProcessor, SidechainKeysTheMainSignal)
{
    CompressorProcessor p;
    p.prepareToPlay (48000.0, 256);
    setReal (p, "Threshold", -20.0f);
    setReal (p, "Ratio", 4.0f);
    setReal (p, "Knee", 0.01f);
    setReal (p, "Attack", 1.0f);
    setReal (p, "MakeUp", 1.0f);
    setReal (p, "CompressorParamEnum::DryWet", 100.0f);
    setReal (p, "OutputGain", 0.0f);
    setReal (p, "SourceGain", 0.0f);
    setReal (p, "HighPassFilter", 0.0f);
    setReal (p, "LowPassFilter", 0.0f);
    setReal (p, "LookAhead", 0.0f);
    setReal (p, "Sidechain", 1.0f);

    const Signal out = render (p, constant (48000, dbToGain (-30)), constant (48000, 1.0f), 256);
    EXPECT_NEAR (gainToDb (out.back()) + 30.0, -15.0, 0.05) << "no make-up while keyed by the sidechain";
}

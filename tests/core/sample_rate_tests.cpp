#include "core/processor/CompressorProcessor.h"

#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dsptest;

namespace
{
constexpr int blockSize = 256;

// One host block through the processor: main input on channels 0-1, sidechain on 2-3, each
// channel a sine of its own.
juce::AudioBuffer<float> hostBlock()
{
    juce::AudioBuffer<float> buffer (4, blockSize);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int s = 0; s < blockSize; ++s)
            buffer.setSample (c, s, 0.8f * std::sin (0.05f * static_cast<float> (s) * static_cast<float> (c + 1)));
    return buffer;
}

// Compresses hard and at once, so that a prepared processor changes the signal.
void compressHard (CompressorProcessor& p)
{
    setReal (p, "Threshold", -40.0f);
    setReal (p, "Ratio", 20.0f);
    setReal (p, "Attack", 0.1f);
    setReal (p, "LookAhead", 2.0f);
}

// Whether every main output sample is the input's sample as it came in.
bool passesThrough (CompressorProcessor& p)
{
    const auto in = hostBlock();
    auto out = in;
    juce::MidiBuffer midi;
    p.processBlock (out, midi);
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < blockSize; ++s)
            if (out.getSample (c, s) != in.getSample (c, s))
                return false;
    return true;
}

bool finiteOutput (CompressorProcessor& p, int blocks)
{
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        auto buffer = hostBlock();
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < blockSize; ++s)
                if (! std::isfinite (buffer.getSample (c, s)))
                    return false;
    }
    return true;
}

constexpr double oddRates[] = { 0.0,
                                -44100.0,
                                -0.0,
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::denorm_min(), // no rate in single precision
                                1e-30,
                                0.5,
                                1.0e300,
                                static_cast<double> (std::numeric_limits<float>::max()),
                                2.0e7 };
} // namespace

// A host may hand over any sample rate. One that is not finite and positive, or lies orders of
// magnitude beyond the rates audio runs at (below 1 Hz, above 10 MHz), leaves the processor
// unprepared, whether or not it was prepared before: the input passes through untouched, as
// before a first preparation, with no latency reported; the next real rate prepares it again.
TEST (OddSampleRate, LeavesTheProcessorUnpreparedAndPassesTheInputThrough)
{
    for (const double rate : oddRates)
    {
        for (const bool preparedBefore : { false, true })
        {
            SCOPED_TRACE (testing::Message()
                          << "rate " << rate << (preparedBefore ? ", prepared at 48 kHz before" : ""));
            CompressorProcessor p;
            compressHard (p);
            if (preparedBefore)
            {
                p.prepareToPlay (48000.0, blockSize);
                ASSERT_TRUE (finiteOutput (p, 4));
                ASSERT_GT (p.getLatencySamples(), 0);
            }

            p.prepareToPlay (rate, blockSize);
            EXPECT_FALSE (p.kernel->prepared);
            EXPECT_TRUE (passesThrough (p));
            EXPECT_EQ (p.getLatencySamples(), 0);
            EXPECT_EQ (p.kernel->latencySamples(), 0);

            p.prepareToPlay (44100.0, blockSize);
            EXPECT_TRUE (p.kernel->prepared);
            EXPECT_FALSE (passesThrough (p)) << "prepared again, the compressor works";
            EXPECT_TRUE (finiteOutput (p, 8));
            EXPECT_EQ (p.getLatencySamples(), 220);
        }
    }
}

// The lowest and the highest rates it takes still give finite output.
TEST (OddSampleRate, LowAndHighRatesGiveFiniteOutput)
{
    for (const double rate : { 1.0, 8.0, 100.0, 768000.0, 1.0e7 })
    {
        SCOPED_TRACE (testing::Message() << "rate " << rate);
        CompressorProcessor p;
        compressHard (p);
        p.prepareToPlay (rate, blockSize);
        EXPECT_TRUE (p.kernel->prepared);
        EXPECT_TRUE (finiteOutput (p, 8));
        EXPECT_GE (p.getLatencySamples(), 0);
    }
}

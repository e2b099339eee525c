#include "core/dsp/BiquadFilter.h"
#include "core/dsp/Compressor.h"
#include "core/dsp/CompressorDSPKernel.h"
#include "core/processor/CompressorProcessor.h"

#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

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

namespace
{
// The rates of the sound-rate table: below a few hundred hertz every design of the chain (the
// gain smoother's 200 Hz, the detector filters' range) would lie at or beyond half the rate, and
// above a megahertz the smoother's and the filters' lowest frequencies are a tiny fraction of it.
constexpr double tableRates[] = { 1.0,    2.0,      3.0,   5.0,   7.0,   8.0,    12.0,   25.0,
                                  30.0,   40.0,     80.0,  120.0, 300.0, 400.0,  1000.0, 4000.0,
                                  8000.0, 768000.0, 1.0e6, 2.0e6, 4.0e6, 4.86e6, 9.99e6 };

// One setting of the table: the parameters it sets (the rest stay at their defaults) and the most
// the output may be louder than the input, in dB, as the make-up defines it.
struct RateTableSetting
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
    // The most gain the settings can ask for, given the input's peak in dB.
    float (*mostGainDb) (CompressorProcessor& p, float inputPeakDb);
    // The settings compress the loud bursts (make-up off, threshold -30 dB) within the shortest run:
    // some loud sample comes out at least 3 dB quieter than it went in. (The default attack of 2 ms
    // is longer than the bursts at rates of megahertz.)
    bool compresses;
};

float noGainDb (CompressorProcessor&, float)
{
    return 0.0f;
}

// Passive make-up: half the static reduction of a full-scale input, whatever the input.
float passiveMakeUpDb (CompressorProcessor& p, float)
{
    const float threshold = realValue (p, "Threshold"), ratio = realValue (p, "Ratio");
    return 0.5f * (threshold / ratio - threshold);
}

// Active make-up: the smoothed reduction the envelope applied, which is never deeper than the
// reduction the curve asks for at the loudest detector level. Without detector filters that level
// is the input's peak.
float activeMakeUpDb (CompressorProcessor& p, float inputPeakDb)
{
    const float threshold = realValue (p, "Threshold"), ratio = realValue (p, "Ratio");
    const float over = inputPeakDb - threshold;
    EXPECT_GT (over, realValue (p, "Knee")) << "the input's peak lies above the knee";
    return over * (1.0f - 1.0f / ratio);
}

constexpr float tableThreshold = -30.0f;

const std::vector<RateTableSetting>& rateTableSettings()
{
    static const std::vector<RateTableSetting> settings {
        // The default make-up is passive, at a threshold of 0 dB: no make-up.
        { "defaults", {}, passiveMakeUpDb, false },
        { "make-up off, both detector filters, longest look-ahead",
          { { "Threshold", tableThreshold },
            { "MakeUp", 0.0f },
            { "HighPassFilter", 1.0f },
            { "LowPassFilter", 1.0f },
            { "LookAhead", 2.0f } },
          noGainDb,
          false },
        { "make-up off, fastest times",
          { { "Threshold", tableThreshold }, { "MakeUp", 0.0f }, { "Attack", 0.1f }, { "Release", 2.0f } },
          noGainDb,
          true },
        { "passive make-up, both detector filters",
          { { "Threshold", tableThreshold },
            { "MakeUp", 1.0f },
            { "HighPassFilter", 1.0f },
            { "LowPassFilter", 1.0f } },
          passiveMakeUpDb,
          false },
        { "active make-up, fastest times, longest look-ahead",
          { { "Threshold", tableThreshold },
            { "MakeUp", 2.0f },
            { "Attack", 0.1f },
            { "Release", 2.0f },
            { "LookAhead", 2.0f } },
          activeMakeUpDb,
          false },
    };
    return settings;
}

// Noise at -6 dBFS (uniform in -0.5 .. 0.5), each channel its own, the same on every run.
struct TableNoise
{
    std::uint32_t state = 12345u;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (state >> 8) / static_cast<float> (1u << 24) - 0.5f;
    }
};

constexpr int tableBlock = 512;

// Three seconds' worth, but at least 48 blocks (hours at the lowest rates: a recursion that grows
// slowly shows) and at most 128 (65 536 samples: 85 ms at 768 kHz, 6.6 ms at 9.99 MHz, which keeps
// the table quick while a gain held at zero or a growing recursion still shows).
int tableBlocksFor (double rate)
{
    const double blocks = std::ceil (rate * 3.0 / tableBlock);
    return static_cast<int> (std::clamp (blocks, 48.0, 128.0));
}

// The noise comes in bursts, loud then quiet (-46 dB, below the table's threshold), each longer
// than the detector's window: every burst is compressed, and every quiet stretch releases the
// gain to unity, where a smoother ringing above it would make the output louder than the input.
constexpr int burstBlocks = 8;

struct RateRun
{
    float inputPeak = 0.0f;
    // The largest gain of any output sample over the input sample it came from (the input delayed
    // by the latency), and where it was.
    float mostGain = 0.0f;
    std::string mostGainAt;
    // The smallest gain of an input sample of the loud bursts (above -20 dBFS).
    float leastLoudGain = std::numeric_limits<float>::infinity();
    // The output's peak over the second half of the run, once the look-ahead is through.
    float laterOutputPeak = 0.0f;
    bool finite = true;
    std::string firstNonFinite;
};

RateRun runRateTable (CompressorProcessor& p, double rate)
{
    RateRun run;
    TableNoise noise;
    juce::MidiBuffer midi;
    const int blocks = tableBlocksFor (rate);
    const int latency = p.getLatencySamples();
    std::vector<float> input[2];
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> buffer (4, tableBlock);
        buffer.clear();
        const float level = (b / burstBlocks) % 2 == 0 ? 1.0f : 0.01f;
        for (int s = 0; s < tableBlock; ++s)
            for (int c = 0; c < 2; ++c)
            {
                const float x = level * noise.next();
                buffer.setSample (c, s, x);
                input[c].push_back (x);
                run.inputPeak = std::max (run.inputPeak, std::fabs (x));
            }
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < tableBlock; ++s)
            {
                const int at = b * tableBlock + s;
                const float y = buffer.getSample (c, s);
                if (! std::isfinite (y))
                {
                    if (run.finite)
                        run.firstNonFinite = "sample " + std::to_string (at) + " of channel " + std::to_string (c)
                                             + " is " + std::to_string (y);
                    run.finite = false;
                    continue;
                }
                const float x = at >= latency ? input[c][static_cast<std::size_t> (at - latency)] : 0.0f;
                const float gain =
                    x != 0.0f ? std::fabs (y / x) : (y != 0.0f ? std::numeric_limits<float>::infinity() : 0.0f);
                if (gain > run.mostGain)
                {
                    run.mostGain = gain;
                    run.mostGainAt = "sample " + std::to_string (at) + " of channel " + std::to_string (c) + ": "
                                     + std::to_string (y) + " for an input of " + std::to_string (x);
                }
                if (std::fabs (x) > 0.1f)
                    run.leastLoudGain = std::min (run.leastLoudGain, gain);
                if (b >= blocks / 2)
                    run.laterOutputPeak = std::max (run.laterOutputPeak, std::fabs (y));
            }
    }
    return run;
}

float decibelsOfPeak (float peak)
{
    return 20.0f * std::log10 (std::max (peak, 1.0e-30f));
}
} // namespace

// Every rate the processor takes gives finite output and no more gain than its settings ask for:
// with make-up off no sample louder than the input it came from, with make-up no more than the
// make-up can add, and
// the output is not silenced either (at ratio 2 on -6 dB noise the curve asks for about 12 dB of
// reduction, so the output stays well above -60 dB). The latency it reports is a look-ahead the
// look-ahead line can hold.
TEST (OddSampleRate, EveryRateItTakesSoundsAsItsSettingsAsk)
{
    for (const double rate : tableRates)
    {
        for (const auto& setting : rateTableSettings())
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << " Hz, " << setting.name);
            CompressorProcessor p;
            for (const auto& [name, value] : setting.values)
                setReal (p, name, value);
            p.prepareToPlay (rate, tableBlock);
            ASSERT_TRUE (p.kernel->prepared);

            const int latency = p.getLatencySamples();
            const auto& line = p.compressorKernel->compressor->lookAhead.line;
            EXPECT_GE (latency, 0);
            EXPECT_LT (static_cast<std::uint64_t> (latency), line.capacity) << "the look-ahead line holds the latency";

            const RateRun run = runRateTable (p, rate);
            const float inDb = decibelsOfPeak (run.inputPeak);
            EXPECT_TRUE (run.finite) << run.firstNonFinite;
            // The gains are single-precision products: a rounding step over the bound is allowed.
            const float mostGainDb = setting.mostGainDb (p, inDb);
            const float mostGain = std::pow (10.0f, mostGainDb / 20.0f);
            EXPECT_LE (run.mostGain, mostGain * (1.0f + 1.0e-6f))
                << "a gain of " << decibelsOfPeak (run.mostGain) << " dB at " << run.mostGainAt << " (at most "
                << mostGainDb << " dB)";
            if (setting.compresses)
            {
                EXPECT_LT (run.leastLoudGain, 0.708f)
                    << "the loud bursts come out with " << -decibelsOfPeak (run.leastLoudGain)
                    << " dB of reduction at most";
            }
            EXPECT_GT (run.laterOutputPeak, run.inputPeak * 0.001f)
                << "output peak " << decibelsOfPeak (run.laterOutputPeak)
                << " dB over the second half for an input peak of " << inDb << " dB";
        }
    }
}

// At every rate it takes, the main signal comes out delayed by exactly the latency reported, the
// longest look-ahead included (nothing compressed: ratio 1).
TEST (OddSampleRate, EveryRateItTakesDelaysByTheLatencyItReports)
{
    for (const double rate : tableRates)
    {
        SCOPED_TRACE (testing::Message() << "rate " << rate << " Hz");
        CompressorProcessor p;
        setReal (p, "Ratio", 1.0f);
        setReal (p, "MakeUp", 0.0f);
        setReal (p, "LookAhead", 2.0f);
        p.prepareToPlay (rate, tableBlock);
        ASSERT_TRUE (p.kernel->prepared);
        const int latency = p.getLatencySamples();
        EXPECT_EQ (latency,
                   static_cast<int> (static_cast<double> (0.005f) * static_cast<double> (static_cast<float> (rate))));

        TableNoise noise;
        juce::MidiBuffer midi;
        std::vector<float> input;
        int mismatches = 0;
        std::string firstMismatch;
        const int blocks = tableBlocksFor (rate);
        for (int b = 0; b < blocks; ++b)
        {
            juce::AudioBuffer<float> buffer (4, tableBlock);
            buffer.clear();
            for (int s = 0; s < tableBlock; ++s)
            {
                const float x = noise.next();
                buffer.setSample (0, s, x);
                buffer.setSample (1, s, -x);
                input.push_back (x);
            }
            p.processBlock (buffer, midi);
            for (int s = 0; s < tableBlock; ++s)
            {
                const auto i = static_cast<long> (b) * tableBlock + s - latency;
                const float expected = i >= 0 ? input[static_cast<std::size_t> (i)] : 0.0f;
                const float y = buffer.getSample (0, s);
                if (! (std::fabs (y - expected) <= 1.0e-5f * std::fabs (expected)) && mismatches++ == 0)
                    firstMismatch = "sample " + std::to_string (b * tableBlock + s) + ": " + std::to_string (y)
                                    + " for " + std::to_string (expected);
            }
        }
        EXPECT_EQ (mismatches, 0) << firstMismatch;
    }
}

// The range the filter designs are held in at a rate: from its lowest to its highest frequency, a
// low-pass or high-pass section of any resonance the detector filters take (-24 .. +24 dB) has
// both poles inside the unit circle, and a low-pass keeps unity gain at DC. Rates over the whole
// range the kernel takes, on a grid that does not favour round numbers.
TEST (OddSampleRate, FilterDesignsHoldBetweenTheirLowestAndHighestFrequency)
{
    int checked = 0;
    for (double rate = 1.0; rate <= 1.0e7; rate *= 1.37)
    {
        const float lowest = BiquadFilter::lowestDesignFrequency (rate);
        const float highest = BiquadFilter::highestDesignFrequency (rate);
        ASSERT_LT (lowest, highest) << "rate " << rate;
        for (int step = 0; step <= 16; ++step)
        {
            const auto f = static_cast<float> (lowest * std::pow (static_cast<double> (highest) / lowest, step / 16.0));
            for (float resonance = -24.0f; resonance <= 24.0f; resonance += 4.0f)
                for (const int type : { BiquadFilter::lowPass, BiquadFilter::highPass })
                {
                    BiquadCoefficients c;
                    c.sampleRate = static_cast<float> (rate);
                    BiquadFilter::computeCoefficients (c, std::min (f, highest), resonance, 0.0f, type);
                    const double a1 = c.a1, a2 = c.a2;
                    // z^2 + a1 z + a2 has both roots inside the unit circle exactly when these hold.
                    const bool stable = std::fabs (a2) < 1.0 && std::fabs (a1) < 1.0 + a2;
                    EXPECT_TRUE (stable) << "rate " << rate << ", " << f << " Hz, " << resonance << " dB, type " << type
                                         << ": a1 " << a1 << ", a2 " << a2;
                    if (type == BiquadFilter::lowPass)
                    {
                        EXPECT_NEAR ((static_cast<double> (c.b0) + c.b1 + c.b2) / (1.0 + a1 + a2), 1.0, 1.0e-3)
                            << "rate " << rate << ", " << f << " Hz, " << resonance << " dB";
                    }
                    ++checked;
                }
        }
    }
    EXPECT_GT (checked, 10000);
}

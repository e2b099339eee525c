#include "core/dsp/BiquadFilter.h"
#include "core/dsp/Compressor.h"
#include "core/dsp/DetectorFilters.h"
#include "core/dsp/SimpleDelay.h"

#include "KernelRig.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace dsptest;

namespace
{
using Values = std::map<int, float>;

Values fastCompressor (float threshold, float ratio, float knee)
{
    return { { CompressorParam::Threshold, threshold },
             { CompressorParam::Ratio, ratio },
             { CompressorParam::Knee, knee },
             { CompressorParam::Attack, 0.1f },
             { CompressorParam::Release, 10.0f } };
}

double expectedCurveDb (double T, double R, double W, double x)
{
    const double d = x - T;
    double y;
    if (d < -W)
        y = x;
    else if (d > W)
        y = T + d / R;
    else
        y = x + (1.0 / R - 1.0) * (d + W) * (d + W) / (4.0 * W);
    return std::clamp (y - x, -90.0, 20.0);
}
} // namespace

// Steady levels across threshold, ratio and knee: the output level follows the static curve.
TEST (CompressorKernel, SteadyLevelsFollowTheStaticCurve)
{
    struct Case
    {
        float T, R, W, inputDb;
    };
    const Case cases[] = { { -20, 4, 6, -40 },    { -20, 4, 6, -10 }, { -20, 4, 6, -20 },    { -20, 4, 6, -14 },
                           { -20, 4, 6, -17 },    { -20, 4, 6, -25 }, { -30, 2, 0.01f, -6 }, { -40, 60, 12, 0 },
                           { -10, 1.5f, 18, -3 }, { 0, 8, 3, -1 },    { -60, 20, 1, -20 } };
    for (const auto& k : cases)
    {
        KernelRig rig (48000.0, fastCompressor (k.T, k.R, k.W));
        const auto out = rig.runMono (constant (24000, dbToGain (k.inputDb)));
        const double expected = k.inputDb + expectedCurveDb (k.T, k.R, k.W, k.inputDb);
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR (gainToDb (out[static_cast<std::size_t> (c)].back()), expected, 0.02)
                << "T " << k.T << " R " << k.R << " W " << k.W << " in " << k.inputDb;
    }
}

TEST (CompressorKernel, MakeUpEachModeThroughTheKernel)
{
    struct Case
    {
        float mode;
        double expectedGainDb;
        double expectedMakeUp;
    };
    // -10 dB in; threshold -20, ratio 4, knee 6: 7.5 dB of reduction.
    const Case cases[] = { { 0, -7.5, 0.0 }, { 1, 0.0, 7.5 }, { 2, 0.0, 7.5 } };
    for (const auto& k : cases)
    {
        Values v = fastCompressor (-20, 4, 6);
        v[CompressorParam::MakeUp] = k.mode;
        KernelRig rig (48000.0, v);
        const auto out = rig.runMono (constant (96000, dbToGain (-10)));
        EXPECT_NEAR (gainToDb (out[0].back()) + 10.0, k.expectedGainDb, 0.02) << "mode " << k.mode;
        EXPECT_NEAR (rig.display (CompressorParam::CompressorView)[4], k.expectedMakeUp, 0.02) << "mode " << k.mode;
    }
}

// The main signal is compressed by the sidechain alone.
TEST (CompressorKernel, MainIsKeyedBySidechain)
{
    struct Case
    {
        float sidechain;
        bool connected;
        float sideLevel;
        double expectedGainDb;
        const char* what;
    };
    const Case cases[] = {
        { 1, true, 1.0f, -15.0, "loud key: 20 dB over the threshold at ratio 4" },
        { 1, true, 0.0f, 0.0, "silent key: the loud main input is not compressed" },
        { 0, true, 1.0f, 0.0, "sidechain off: the key is ignored" },
        { 1, false, 1.0f, 0.0, "sidechain on without a sidechain bus: silent detector" },
    };
    for (const auto& k : cases)
    {
        Values v = fastCompressor (-20, 4, 0.01f);
        v[CompressorParam::Sidechain] = k.sidechain;
        v[CompressorParam::MakeUp] = 1; // passive make-up is off while the sidechain drives the detector
        KernelRig rig (48000.0, v);
        const Channels main (2, constant (24000, dbToGain (-30))); // below the threshold itself
        Channels loudMain (2, constant (24000, 1.0f));
        const Channels side (2, constant (24000, k.sideLevel));
        const auto& input = k.sideLevel == 0.0f ? loudMain : main;
        const auto out = rig.run (input, k.connected ? &side : nullptr);
        const double inDb = k.sideLevel == 0.0f ? 0.0 : -30.0;
        const double makeUp = k.sidechain == 1 ? 0.0 : 7.5;
        EXPECT_NEAR (gainToDb (out[0].back()) - inDb, k.expectedGainDb + makeUp, 0.02) << k.what;
        EXPECT_NEAR (gainToDb (out[1].back()) - inDb, k.expectedGainDb + makeUp, 0.02) << k.what;
        EXPECT_EQ (rig.display (CompressorParam::CompressorView)[4], static_cast<float> (makeUp)) << k.what;
    }
}

// A host value between the two states: make-up as with the sidechain off, while the detector
// stays on the source chosen last.
TEST (CompressorKernel, SidechainInBetweenValueKeepsTheSourceButRestoresMakeUp)
{
    Values v = fastCompressor (-20, 4, 0.01f);
    v[CompressorParam::Sidechain] = 1;
    v[CompressorParam::MakeUp] = 1;
    KernelRig rig (48000.0, v);
    rig.kernel.discreteParameterChanged (CompressorParam::Sidechain, 0.5f);
    const Channels main (2, constant (24000, dbToGain (-30)));
    const Channels side (2, constant (24000, 1.0f));
    const auto out = rig.run (main, &side);
    EXPECT_NEAR (rig.display (CompressorParam::CompressorView)[4], 7.5f, 1e-3f);
    EXPECT_NEAR (gainToDb (out[0].back()) + 30.0, -15.0 + 7.5, 0.02);
}

// With listen on, the output is the detector: a sine at a filter's cutoff comes out at the
// resonance in dB, and the source gain applies.
TEST (CompressorKernel, DetectorFiltersAtTheirCutoffThroughListen)
{
    struct Case
    {
        bool hp, lp;
        float hpHz, hpRes, lpHz, lpRes, sourceGain;
        double testHz, expectedDb;
    };
    const Case cases[] = {
        { true, false, 1000, -3, 12000, -3, 0, 1000, -3.0 },  { true, false, 200, 0, 12000, -3, 0, 200, 0.0 },
        { false, true, 25, -3, 1000, 6, 0, 1000, 6.0 },       { false, true, 25, -3, 5000, -3, 6, 5000, 3.0 },
        { false, false, 25, -3, 12000, -3, -12, 440, -12.0 },
    };
    for (const auto& k : cases)
    {
        Values v { { CompressorParam::SourceListen, 1 },
                   { CompressorParam::HighPassFilter, k.hp ? 1.0f : 0.0f },
                   { CompressorParam::LowPassFilter, k.lp ? 1.0f : 0.0f },
                   { CompressorParam::HighPassFilterFrequency, k.hpHz },
                   { CompressorParam::HighPassFilterResonance, k.hpRes },
                   { CompressorParam::LowPassFilterFrequency, k.lpHz },
                   { CompressorParam::LowPassFilterResonance, k.lpRes },
                   { CompressorParam::SourceGain, k.sourceGain },
                   { CompressorParam::Threshold, -40 },
                   { CompressorParam::Ratio, 10 } };
        KernelRig rig (48000.0, v);
        const auto out = rig.runMono (sine (48000, k.testHz, 48000.0, 0.25f));
        EXPECT_NEAR (gainToDb (rms (out[0], 24000, 48000) * std::sqrt (2.0) / 0.25), k.expectedDb, 0.05)
            << "hp " << k.hp << " lp " << k.lp << " at " << k.testHz;
    }
}

// Filter frequencies are held at or below the rate / 2.1 (21 kHz at 44.1 kHz, so the top of the
// range, 20 kHz, passes there; 15.2 kHz at 32 kHz).
TEST (CompressorKernel, DetectorFilterFrequenciesStayBelowTheRateOver2Point1)
{
    struct Case
    {
        double rate;
        float asked;
        float expected;
    };
    for (const auto& k : { Case { 44100, 20000, 20000 }, Case { 32000, 20000, 15238.095f },
                           Case { 22050, 20000, 10500 }, Case { 22050, 9000, 9000 } })
    {
        KernelRig rig (k.rate, { { CompressorParam::HighPassFilter, 1 },
                                 { CompressorParam::LowPassFilter, 1 },
                                 { CompressorParam::HighPassFilterFrequency, k.asked },
                                 { CompressorParam::LowPassFilterFrequency, k.asked } });
        rig.runMono (constant (256, 0.1f));
        EXPECT_NEAR (rig.kernel.detectorFilters->highPass.lastFrequency, k.expected, k.expected * 2e-5f) << k.rate;
        EXPECT_NEAR (rig.kernel.detectorFilters->lowPass.lastFrequency, k.expected, k.expected * 2e-5f) << k.rate;
    }
}

TEST (CompressorKernel, ListenOutputsTheSidechainAfterSourceGain)
{
    KernelRig rig (48000.0, { { CompressorParam::SourceListen, 1 },
                              { CompressorParam::Sidechain, 1 },
                              { CompressorParam::SourceGain, 6.0206f },
                              { CompressorParam::LookAhead, 2 } });
    const Channels main (2, sine (4800, 300.0, 48000.0, 0.5f));
    Channels side { sine (4800, 1000.0, 48000.0, 0.2f), sine (4800, 50.0, 48000.0, 0.1f) };
    const auto out = rig.run (main, &side);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < 4800; ++i)
            ASSERT_NEAR (out[c][i], 2.0f * side[c][i], 1e-5f) << "no look-ahead delay on the listened detector";
}

// An infinity or a NaN in the detector's source is silence to the detector: listening, the detector
// is what the same source with a zero in its place gives, bit for bit, before the bad sample and
// after it, in calls of every length the groups, the lanes and the tails take. With a filter on and
// the source gain at 0 dB the filters read the source themselves; otherwise the source is copied
// through its gain first.
TEST (CompressorKernel, ANonFiniteSourceSampleIsSilenceToTheDetector)
{
    struct Filters
    {
        float highPass, lowPass, sourceGainDb;
    };
    const Filters settings[] = { { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 0 }, { 1, 1, 6 }, { 0, 0, 6 } };
    const float bad[] = { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN() };
    for (const Filters f : settings)
        for (const std::size_t block :
             { std::size_t { 8 }, std::size_t { 32 }, std::size_t { 37 }, std::size_t { 512 } })
            for (const float value : bad)
                for (const std::size_t at : { std::size_t { 300 }, std::size_t { 301 }, std::size_t { 307 } })
                {
                    const Values v { { CompressorParam::SourceListen, 1 },
                                     { CompressorParam::HighPassFilter, f.highPass },
                                     { CompressorParam::LowPassFilter, f.lowPass },
                                     { CompressorParam::HighPassFilterFrequency, 80 },
                                     { CompressorParam::LowPassFilterFrequency, 9000 },
                                     { CompressorParam::SourceGain, f.sourceGainDb } };
                    KernelRig hit (48000.0, v), clean (48000.0, v);
                    Signal source = sine (2048, 440.0, 48000.0, 0.5f);
                    source[at] = 0.0f;
                    const auto expected = clean.runMono (source, block);
                    source[at] = value;
                    const auto out = hit.runMono (source, block);
                    for (std::size_t c = 0; c < 2; ++c)
                        for (std::size_t i = 0; i < source.size(); ++i)
                            ASSERT_EQ (out[c][i], expected[c][i])
                                << value << " at " << at << ", calls of " << block << ", filters " << f.highPass << " "
                                << f.lowPass << ", source gain " << f.sourceGainDb << ", channel " << c << ", sample "
                                << i;
                }
}

// DryWet 0 is the input delayed by the look-ahead, without output gain; 100 the compressed signal
// with output gain; 50 the average of the two.
TEST (CompressorKernel, DryWetZeroFiftyHundred)
{
    const Values base { { CompressorParam::Threshold, -30 },
                        { CompressorParam::Ratio, 8 },
                        { CompressorParam::OutputGain, 6 },
                        { CompressorParam::LookAhead, 1 },
                        { CompressorParam::Attack, 1 } };
    const Signal input = sine (9600, 220.0, 48000.0, 0.7f);
    Channels outputs[3];
    const float mixes[] = { 0.0f, 50.0f, 100.0f };
    for (int m = 0; m < 3; ++m)
    {
        Values v = base;
        v[CompressorParam::DryWet] = mixes[m];
        KernelRig rig (48000.0, v);
        outputs[m] = rig.runMono (input, 128);
    }
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        ASSERT_EQ (outputs[0][0][i], i < 96 ? 0.0f : input[i - 96]) << i;
        ASSERT_NEAR (outputs[1][0][i], 0.5f * (outputs[0][0][i] + outputs[2][0][i]), 1e-6f) << i;
    }
    EXPECT_LT (peakOf (outputs[2][0], 4800, 9600), 0.7f * dbToGain (-6.0)) << "heavily compressed even after +6 dB";
}

TEST (CompressorKernel, LatencyOfLookAheadInSamples)
{
    struct Case
    {
        double rate;
        int choice;
        int expected;
    };
    const Case cases[] = { { 44100, 0, 0 },   { 44100, 1, 88 },  { 44100, 2, 220 }, { 48000, 0, 0 },   { 48000, 1, 96 },
                           { 48000, 2, 239 }, { 96000, 1, 192 }, { 96000, 2, 479 }, { 192000, 2, 959 } };
    for (const auto& k : cases)
    {
        KernelRig rig (k.rate, { { CompressorParam::LookAhead, static_cast<float> (k.choice) } });
        EXPECT_EQ (rig.kernel.latencySamples(), k.expected) << k.rate << " choice " << k.choice;
        EXPECT_EQ (rig.kernel.lookAheadSamples, k.expected);

        rig.kernel.constantLatency = true;
        EXPECT_EQ (rig.kernel.latencySamples(), rig.kernel.maxLookAheadSamples);
    }
}

// An impulse comes out exactly the reported latency later, for any block size (blocks longer than
// the kernel's buffers included).
TEST (CompressorKernel, ImpulseArrivesExactlyLatencySamplesLate)
{
    struct Case
    {
        double rate;
        int choice;
        std::size_t block;
    };
    const Case cases[] = { { 48000, 2, 32 },    { 48000, 1, 4096 },   { 44100, 2, 500 },
                           { 192000, 2, 4096 }, { 192000, 2, 10000 }, { 96000, 0, 777 } };
    for (const auto& k : cases)
    {
        KernelRig rig (k.rate, { { CompressorParam::LookAhead, static_cast<float> (k.choice) },
                                 { CompressorParam::Ratio, 1 },
                                 { CompressorParam::MakeUp, 0 } });
        const auto latency = static_cast<std::size_t> (rig.kernel.latencySamples());
        Signal in (30000, 0.0f);
        in[12345] = 0.5f;
        const auto out = rig.runMono (in, k.block);
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[0][i], i == 12345 + latency ? 0.5f : 0.0f, 1e-6f)
                << k.rate << " Hz, block " << k.block << ", latency " << latency << ", sample " << i;
    }
}

TEST (CompressorKernel, DisplayMeterAndCurveValues)
{
    Values v = fastCompressor (-20, 4, 6);
    v[CompressorParam::MakeUp] = 1;
    KernelRig rig (48000.0, v);
    rig.runMono (constant (48000, dbToGain (-10)));
    const auto source = rig.display (CompressorParam::SourceMeter);
    const auto output = rig.display (CompressorParam::OutputMeter);
    const auto reduction = rig.display (CompressorParam::CompressionMeter);
    const auto view = rig.display (CompressorParam::CompressorView);
    EXPECT_NEAR (source[0], 90.0f, 1e-3f);
    EXPECT_NEAR (source[1], 90.0f, 1e-3f);
    EXPECT_NEAR (reduction[0], 92.5f, 0.02f);
    EXPECT_NEAR (output[0], 90.0f, 0.02f) << "-10 dB, -7.5 dB of reduction, +7.5 dB of make-up";
    EXPECT_NEAR (output[1], 90.0f, 0.02f);
    EXPECT_FLOAT_EQ (view[0], -20.0f);
    EXPECT_FLOAT_EQ (view[1], 0.25f);
    EXPECT_FLOAT_EQ (view[2], 6.0f);
    EXPECT_NEAR (view[3], 90.0f, 1e-3f);
    EXPECT_NEAR (view[4], 7.5f, 1e-4f);

    // The curve values follow the first sample of each block: a threshold ramp shows its start.
    rig.set (CompressorParam::Threshold, -40.0f);
    rig.runMono (constant (256, 0.1f), 256);
    EXPECT_FLOAT_EQ (view[0], -20.0f);
    rig.runMono (constant (256, 0.1f), 256);
    EXPECT_LT (view[0], -20.0f);
    EXPECT_GT (view[0], -40.0f);
}

// The channels are linked: the louder one sets the gain of both, in either channel, while the
// source meter shows each channel's own level.
TEST (CompressorKernel, TheLouderChannelSetsTheGainOfBoth)
{
    for (const std::size_t loud : { 0u, 1u })
    {
        KernelRig rig (48000.0, fastCompressor (-20, 4, 0.01f));
        Channels in (2, constant (24000, dbToGain (-40)));
        in[loud] = constant (24000, dbToGain (-10));
        const auto out = rig.run (in);
        const std::size_t quiet = 1 - loud;
        EXPECT_NEAR (gainToDb (out[loud].back()), -10.0 - 7.5, 0.02) << "loud channel " << loud;
        EXPECT_NEAR (gainToDb (out[quiet].back()), -40.0 - 7.5, 0.02) << "loud channel " << loud;
        const auto source = rig.display (CompressorParam::SourceMeter);
        EXPECT_NEAR (source[loud], 90.0f, 1e-3f);
        EXPECT_NEAR (source[quiet], 60.0f, 1e-3f);
    }
}

// While no editor reads the display values, the meters are left out; an editor opened later reads
// the current signal's levels from its second refresh on (one block after its first read).
TEST (CompressorKernel, MetersSkippedWithoutAReaderShowTheCurrentSignalWhenReadAgain)
{
    KernelRig rig (48000.0, fastCompressor (-20, 4, 6));
    rig.editorOpen = false;
    rig.runMono (constant (48000, dbToGain (-6)), 256);
    const float before = rig.display (CompressorParam::OutputMeter)[0];
    rig.runMono (constant (48000, dbToGain (-40)), 256); // unread for more than a second
    EXPECT_EQ (rig.display (CompressorParam::OutputMeter)[0], before) << "the output meter was left out";
    EXPECT_NEAR (before, 83.5f, 0.1f) << "-6 dB less 10.5 dB of reduction";

    rig.editorOpen = true; // the first refresh marks a read; the next block meters again
    rig.runMono (constant (256, dbToGain (-40)), 256);
    EXPECT_NEAR (rig.display (CompressorParam::OutputMeter)[0], 60.0f, 0.5f)
        << "the window of the loud signal is forgotten";
    EXPECT_NEAR (rig.display (CompressorParam::SourceMeter)[0], 60.0f, 0.5f);
    EXPECT_NEAR (rig.display (CompressorParam::CompressionMeter)[0], 100.0f, 0.01f);
}

// The fault this guards: a new instance with a long release started from a silent envelope that
// the flush to zero kept silent forever.
TEST (CompressorKernel, NewInstanceWithLongReleaseIsNotSilent)
{
    for (const double rate : { 44100.0, 192000.0 })
    {
        KernelRig rig (rate, { { CompressorParam::Release, 2000 },
                               { CompressorParam::Threshold, -20 },
                               { CompressorParam::MakeUp, 2 } });
        const auto n = static_cast<std::size_t> (rate * 0.05);
        const auto out = rig.runMono (sine (n, 440.0, rate, 0.05f));
        EXPECT_NEAR (peakOf (out[0], n / 2, n), 0.05f, 1e-3f) << rate;
        EXPECT_NEAR (rig.display (CompressorParam::CompressorView)[4], 0.0f, 1e-3f) << "no make-up without reduction";
    }
}

// After a reduction deep enough to flush the envelope to zero, a quiet passage recovers.
TEST (CompressorKernel, RecoversFromTheDeepestReduction)
{
    const double rate = 48000.0;
    KernelRig rig (rate, { { CompressorParam::Threshold, -60 },
                           { CompressorParam::Ratio, 60 },
                           { CompressorParam::SourceGain, 40 },
                           { CompressorParam::Attack, 0.1f },
                           { CompressorParam::Release, 2000 } });
    rig.runMono (constant (24000, 1.0f));
    EXPECT_EQ (rig.kernel.compressor->envelope.state, 0.0f) << "held at zero while the curve asks for -90 dB";

    const auto out = rig.runMono (constant (static_cast<std::size_t> (rate * 3), 1e-6f));
    const double afterOne = gainToDb (out[0][static_cast<std::size_t> (rate)] / 1e-6f);
    const double afterThree = gainToDb (out[0].back() / 1e-6f);
    EXPECT_NEAR (afterOne, gainToDb (1.0 - std::exp (-0.5)), 0.5) << "one second: half a time constant";
    EXPECT_NEAR (afterThree, gainToDb (1.0 - std::exp (-1.5)), 0.5);
}

// Host blocks beyond the kernel's buffers are processed in stretches, and detection never depends
// on the block size beyond 1024 samples: the outputs agree sample for sample.
TEST (CompressorKernel, LongBlocksGiveTheSameOutput)
{
    Signal in (40000);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float> (std::sin (0.013 * static_cast<double> (i))) * (i % 9000 < 300 ? 1.0f : 0.02f);
    Channels reference;
    for (const std::size_t block : { 1024u, 2048u, 4096u, 8192u, 40000u - 40000u % 1024u })
    {
        KernelRig rig (48000.0, { { CompressorParam::Threshold, -30 },
                                  { CompressorParam::Ratio, 6 },
                                  { CompressorParam::LookAhead, 2 },
                                  { CompressorParam::HighPassFilter, 1 },
                                  { CompressorParam::HighPassFilterFrequency, 80 },
                                  { CompressorParam::MakeUp, 2 } });
        const auto out = rig.runMono (in, block);
        if (reference.empty())
        {
            reference = out;
            continue;
        }
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ (out[0][i], reference[0][i]) << "block " << block << ", sample " << i;
    }
}

// The host may hand over the same buffer as input and output.
TEST (CompressorKernel, InPlaceProcessingMatches)
{
    const Values v { { CompressorParam::Threshold, -30 },
                     { CompressorParam::Ratio, 6 },
                     { CompressorParam::LookAhead, 1 },
                     { CompressorParam::DryWet, 60 } };
    const Channels in { sine (9000, 100.0, 48000.0, 0.9f), sine (9000, 1300.0, 48000.0, 0.4f) };
    KernelRig apart (48000.0, v), inPlace (48000.0, v);
    const auto a = apart.run (in, nullptr, 300);
    const auto b = inPlace.run (in, nullptr, 300, true);
    EXPECT_EQ (a, b);
}

// A LookAhead change on another thread only records the choice; the blocks are reset, and the new
// look-ahead applied, by the audio thread at its next block.
TEST (CompressorKernel, LookAheadChangeIsHandedToTheAudioThread)
{
    KernelRig rig (48000.0, { { CompressorParam::LookAhead, 2 }, { CompressorParam::Ratio, 1 } });
    rig.runMono (constant (1024, 0.5f));
    const auto* line = rig.kernel.compressor->lookAhead.line.lines[0].get();
    const auto lineHasSignal = [line]
    {
        float m = 0.0f;
        for (std::size_t i = 0; i < line->capacity; ++i)
            m = std::max (m, std::fabs (line->samples[i]));
        return m > 0.0f;
    };
    ASSERT_TRUE (lineHasSignal());

    std::thread editor ([&rig] { rig.kernel.setParameterValue (CompressorParam::LookAhead, 1.0f, 0); });
    editor.join();
    EXPECT_EQ (rig.kernel.latencySamples(), 96) << "the host hears of the new latency at once";
    EXPECT_EQ (rig.kernel.lookAheadSamples, 239) << "the audio thread has not taken it over yet";
    EXPECT_TRUE (lineHasSignal()) << "no reset from the other thread";

    Signal impulse (600, 0.0f);
    impulse[0] = 0.5f;
    const auto out = rig.runMono (impulse, 600);
    EXPECT_EQ (rig.kernel.lookAheadSamples, 96);
    EXPECT_NEAR (out[0][96], 0.5f, 1e-6f);
    EXPECT_EQ (peakOf (out[0], 0, 96), 0.0f) << "the look-ahead history was reset before the block";
}

// While audio runs, another thread flips the look-ahead many times: the kernel never resets
// blocks under the audio thread, and the output stays a delayed copy of the input.
TEST (CompressorKernel, LookAheadFlippingWhileAudioRuns)
{
    KernelRig rig (48000.0, { { CompressorParam::Ratio, 1 } });
    std::atomic<bool> done { false };
    std::thread editor (
        [&]
        {
            for (int i = 0; ! done.load() && i < 20000; ++i)
                rig.kernel.setParameterValue (CompressorParam::LookAhead, static_cast<float> (i % 3), 0);
        });
    const Signal in = constant (256, 0.25f);
    float worst = 0.0f;
    for (int block = 0; block < 2000; ++block)
    {
        const auto out = rig.runMono (in, 256);
        for (const float s : out[0])
            worst = std::max (worst, std::min (std::fabs (s), std::fabs (s - 0.25f)));
    }
    done.store (true);
    editor.join();
    EXPECT_LT (worst, 1e-5f) << "every sample is either the input or the silence of a freshly reset delay";
}

// Values reach the DSP finite and inside their ranges; a choice index stays inside its table.
TEST (CompressorKernel, ParameterValuesAreSanitised)
{
    KernelRig rig (48000.0, fastCompressor (-20, 4, 6));
    rig.kernel.setParameterValue (CompressorParam::Threshold, std::numeric_limits<float>::quiet_NaN(), 0);
    rig.kernel.setParameterValue (CompressorParam::Ratio, 1e9f, 0);
    rig.kernel.setParameterValue (CompressorParam::Knee, -5.0f, 0);
    rig.kernel.setParameterValue (CompressorParam::Attack, std::numeric_limits<float>::infinity(), 0);
    rig.kernel.setParameterValue (CompressorParam::DryWet, 400.0f, 0);
    rig.runMono (constant (48000, 0.5f));
    const auto view = rig.display (CompressorParam::CompressorView);
    EXPECT_FLOAT_EQ (view[0], -20.0f) << "NaN ignored";
    EXPECT_FLOAT_EQ (view[1], 1.0f / 60.0f) << "ratio held at 60";
    EXPECT_FLOAT_EQ (view[2], 0.01f) << "knee held at 0.01";

    struct Case
    {
        float value;
        int expectedLatency;
    };
    for (const auto& k : { Case { 7.0f, 239 }, Case { -3.0f, 0 }, Case { 1.4f, 96 }, Case { 1.6f, 239 },
                           Case { std::numeric_limits<float>::quiet_NaN(), 239 }, Case { 1e30f, 239 } })
    {
        rig.kernel.discreteParameterChanged (CompressorParam::LookAhead, k.value);
        rig.runMono (constant (64, 0.0f), 64);
        EXPECT_EQ (rig.kernel.latencySamples(), k.expectedLatency) << k.value;
        EXPECT_EQ (rig.kernel.lookAheadSamples, k.expectedLatency) << k.value;
    }

    rig.kernel.discreteParameterChanged (CompressorParam::MakeUp, 1.0f);
    rig.kernel.discreteParameterChanged (CompressorParam::MakeUp, 5.0f);
    rig.kernel.discreteParameterChanged (CompressorParam::MakeUp, std::numeric_limits<float>::quiet_NaN());
    rig.runMono (constant (64, 0.0f), 64);
    EXPECT_EQ (rig.kernel.compressor->makeUp.mode, 1) << "values other than 0, 1, 2 leave the mode";
}

TEST (CompressorKernel, RandomValuesAreConstrained)
{
    CompressorDSPKernel kernel;
    for (int i = 0; i < 200; ++i)
    {
        const float mix = kernel.constrainRandomValue ({}, CompressorParam::DryWet, 3.0f);
        EXPECT_GE (mix, 50.0f);
        EXPECT_LE (mix, 100.0f);
        const float hp = kernel.constrainRandomValue ({}, CompressorParam::HighPassFilterFrequency, 3.0f);
        EXPECT_GE (hp, 20.0f);
        EXPECT_LE (hp, 500.0f);
        const float lp = kernel.constrainRandomValue ({}, CompressorParam::LowPassFilterFrequency, 3.0f);
        EXPECT_GE (lp, 1500.0f);
        EXPECT_LE (lp, 20000.0f);
        const float res = kernel.constrainRandomValue ({}, CompressorParam::LowPassFilterResonance, 3.0f);
        EXPECT_GE (res, -10.0f);
        EXPECT_LE (res, 3.0f);
        EXPECT_EQ (kernel.constrainRandomValue ({}, CompressorParam::Threshold, 3.0f), 3.0f);
    }
}

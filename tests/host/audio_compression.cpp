#include "HostFixture.h"

#include <cmath>

// The audio road as a DAW hears it: the built plug-in, hosted, compresses by its static curve, is
// keyed by its sidechain bus, and delays its output by exactly the latency it reports.
namespace
{
juce::AudioBuffer<float> steady (int n, float value)
{
    juce::AudioBuffer<float> b (2, n);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, n);
    return b;
}

double db (double gain)
{
    return 20.0 * std::log10 (gain);
}

class AudioRoad : public HostFixture
{
protected:
    void set (const char* name, const char* value) { ASSERT_TRUE (host.setParameterText (name, value)) << name; }

    // Settings reach the audio with the next blocks and ramp for 20 ms; run silence past that.
    // (A latency change reaches the host later, from the plug-in's message thread: reportedLatency.)
    void settle()
    {
        const auto silence = steady (9600, 0.0f);
        host.render (silence, &silence, 480);
    }

    void plainCompressor()
    {
        set ("Threshold", "-20");
        set ("Ratio", "4");
        set ("Knee", "0.01");
        set ("Attack", "1");
        set ("Release", "20");
        set ("MakeUp", "0");
        set ("CompressorParamEnum::DryWet", "100");
        set ("OutputGain", "0");
        set ("SourceGain", "0");
        set ("HighPassFilter", "Off");
        set ("LowPassFilter", "Off");
        set ("SourceListen", "Off");
        set ("Sidechain", "Off");
        set ("LookAhead", "0");
    }
};

TEST_F (AudioRoad, SteadyLevelsFollowTheStaticCurve)
{
    plainCompressor();
    settle();
    struct Case
    {
        double inDb, outDb;
    };
    for (const auto& k : { Case { -30.0, -30.0 }, Case { -10.0, -17.5 }, Case { 0.0, -15.0 } })
    {
        const auto out =
            host.render (steady (24000, static_cast<float> (std::pow (10.0, k.inDb / 20.0))), nullptr, 512);
        EXPECT_NEAR (db (out.getSample (0, 23999)), k.outDb, 0.05) << k.inDb;
        EXPECT_NEAR (db (out.getSample (1, 23999)), k.outDb, 0.05) << k.inDb;
    }
}

// Hosts pass parameter changes on in process calls without samples. A change passed so reaches
// the audio of the blocks that follow, when they keep one length as when they change it.
TEST_F (AudioRoad, ChangesPassedInACallWithoutSamplesReachTheAudio)
{
    struct Step
    {
        const char *threshold, *ratio;
        double outDb; // for a held level of -10 dB
    };
    const Step steps[] = { { "-30", "8", -27.5 }, { "-20", "2", -15.0 }, { "-40", "4", -32.5 }, { "-20", "4", -17.5 } };
    for (const int block : { 512, 32, 100 })
    {
        plainCompressor();
        // Whole blocks only: the blocks keep one length.
        const int length = 12800;
        host.render (steady (length, 0.0f), nullptr, block);
        for (const auto& step : steps)
        {
            set ("Threshold", step.threshold);
            set ("Ratio", step.ratio);
            host.processEmptyBlock();
            const auto out = host.render (steady (length, static_cast<float> (std::pow (10.0, -0.5))), nullptr, block);
            EXPECT_NEAR (db (out.getSample (0, length - 1)), step.outDb, 0.05)
                << "blocks of " << block << ", threshold " << step.threshold << ", ratio " << step.ratio;
        }
    }
}

TEST_F (AudioRoad, SidechainKeysTheMainSignal)
{
    plainCompressor();
    set ("Sidechain", "On");
    settle();
    const auto key = steady (24000, 1.0f);
    const auto out = host.render (steady (24000, 0.01f), &key, 256);
    EXPECT_NEAR (db (out.getSample (0, 23999)) + 40.0, -15.0, 0.05) << "0 dB key: 20 dB over at ratio 4";
}

TEST_F (AudioRoad, OutputIsDelayedByExactlyTheReportedLatency)
{
    struct Case
    {
        const char* lookAhead;
        int expected;
        int block;
    };
    for (const auto& k :
         { Case { "0", 0, 512 }, Case { "1", 96, 64 }, Case { "2", 239, 4096 }, Case { "2", 239, 1000 } })
    {
        plainCompressor();
        set ("Ratio", "1");
        set ("LookAhead", k.lookAhead);
        settle();
        ASSERT_EQ (reportedLatency (host, k.expected), k.expected)
            << k.lookAhead << " shown as " << text (host, "LookAhead");

        juce::AudioBuffer<float> in (2, 12000);
        in.clear();
        in.setSample (0, 5000, 0.5f);
        in.setSample (1, 7000, -0.25f);
        const auto out = host.render (in, nullptr, k.block);
        for (int i = 0; i < in.getNumSamples(); ++i)
        {
            ASSERT_NEAR (out.getSample (0, i), i == 5000 + k.expected ? 0.5f : 0.0f, 1e-5f)
                << "look-ahead " << k.lookAhead << ", sample " << i;
            ASSERT_NEAR (out.getSample (1, i), i == 7000 + k.expected ? -0.25f : 0.0f, 1e-5f)
                << "look-ahead " << k.lookAhead << ", sample " << i;
        }
    }
}
} // namespace

/*
 * Checks the built plug-in as a host sees it: its three stereo buses, its name, category and
 * vendor, its eighteen automatable parameters plus a bypass in a fixed host order, the text of its
 * defaults, and that rendering at several block sizes gives finite, audible, bounded output. Each
 * test drives the HostFixture's host; hostOrder is the reference list the parameter test compares
 * against index by index.
 */
#include "HostFixture.h"

#include <cmath>

namespace
{
// The names the host must list, in this exact order; params[i] is compared with hostOrder[i], so
// reordering the plug-in's parameters means reordering this list too.
const char* const hostOrder[] = { "CompressorParamEnum::DryWet",
                                  "HighPassFilterFrequency",
                                  "HighPassFilterResonance",
                                  "LowPassFilterFrequency",
                                  "LowPassFilterResonance",
                                  "SourceGain",
                                  "OutputGain",
                                  "Threshold",
                                  "Knee",
                                  "Ratio",
                                  "Attack",
                                  "Release",
                                  "MakeUp",
                                  "LookAhead",
                                  "Sidechain",
                                  "SourceListen",
                                  "HighPassFilter",
                                  "LowPassFilter" };

using PluginAsHostSeesIt = HostFixture;

TEST_F (PluginAsHostSeesIt, OffersThreeStereoBuses)
{
    const auto buses = host.buses();
    // Bus order matters here: 0 is the main input, 1 the sidechain, 2 the output.
    ASSERT_EQ (buses.size(), 3u);
    EXPECT_TRUE (buses[0].isInput);
    EXPECT_EQ (buses[0].name, "Input");
    EXPECT_TRUE (buses[1].isInput);
    EXPECT_EQ (buses[1].name, "Sidechain");
    EXPECT_FALSE (buses[2].isInput);
    EXPECT_EQ (buses[2].name, "Output");
    for (const auto& b : buses)
        EXPECT_EQ (b.channels, 2) << b.name;
    EXPECT_EQ (host.plugin()->getName(), "Ostrel Compressor");
    // A host files the plug-in under its VST3 sub-categories: an effect, nothing else.
    const auto description = host.plugin()->getPluginDescription();
    EXPECT_EQ (description.category, "Fx");
    EXPECT_EQ (description.manufacturerName, "Ostrel");
    // The version a host files is the one the header, the about box and the update check use.
    EXPECT_EQ (description.version, "1.0.1");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_FALSE (host.plugin()->acceptsMidi());
    EXPECT_FALSE (host.plugin()->producesMidi());
}

TEST_F (PluginAsHostSeesIt, OffersEighteenAutomatableParametersInHostOrderAndABypass)
{
    const auto params = host.parameters();
    ASSERT_EQ (params.size(), 18u);
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        EXPECT_EQ (params[i]->getName (1024), hostOrder[i]);
        EXPECT_TRUE (params[i]->isAutomatable()) << hostOrder[i];
    }
    ASSERT_NE (host.bypassParameter(), nullptr);
    // The bypass is not among the 18 host parameters, so the plug-in's own list holds one more: 18
    // + 1 = 19.
    EXPECT_EQ (host.plugin()->getParameters().size(), 19);
}

TEST_F (PluginAsHostSeesIt, ShowsTheDefaultsAsText)
{
    const std::pair<const char*, const char*> defaults[] = {
        { "CompressorParamEnum::DryWet", "100%" },
        { "Threshold", "0dB" },
        { "Ratio", "2.0" },
        { "Knee", "6dB" },
        { "Attack", "2ms" },
        { "Release", "50ms" },
        { "MakeUp", "1" },
        { "LookAhead", "0" },
        { "HighPassFilterFrequency", "25Hz" },
        { "SourceGain", "0dB" },
        { "HighPassFilterResonance", "-3dB" },
    };
    // Only some parameters are checked; the strings include their units as the plug-in formats
    // them, such as "0dB" or "25Hz".
    for (auto [name, expected] : defaults)
        EXPECT_EQ (text (host, name), expected) << name;
    // With LookAhead at its default of 0, the reported latency is 0 samples.
    EXPECT_EQ (host.latency(), 0);
}

class BlockSizes : public HostFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P (BlockSizes, ProcessWithoutFault)
{
    const int block = GetParam();
    host.prepare (48000.0, block);
    // At least three blocks and at least 9000 samples: a block of 8192 gives 24576, a block of 1
    // gives 9000.
    const int length = juce::jmax (3 * block, 9000);
    const auto in = SignalGenerator::sine (440.0, -6.0f, 48000.0, length);
    const auto side = SignalGenerator::sine (80.0, -12.0f, 48000.0, length);

    const auto out = host.render (in, &side, block);
    ASSERT_EQ (out.getNumSamples(), length);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << "channel " << c << " sample " << i;
    // Compares only the second half, after the start has settled.
    EXPECT_GT (out.getMagnitude (0, length / 2, length / 2), 0.01f);
    // A -6 dB sine peaks near 0.5, so any magnitude over 4.0 means the output ran away.
    EXPECT_LT (out.getMagnitude (0, 0, length), 4.0f);
}

// From one sample per block up to 8192.
INSTANTIATE_TEST_SUITE_P (Host, BlockSizes, ::testing::Values (1, 32, 512, 4096, 8192));
} // namespace

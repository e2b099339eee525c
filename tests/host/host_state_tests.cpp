#include "HostFixture.h"

#include <cmath>

namespace
{
using HostState = HostFixture;

std::vector<float> values (HeadlessHost& h)
{
    std::vector<float> v;
    for (auto* p : h.parameters())
        v.push_back (p->getValue());
    return v;
}

TEST_F (HostState, RestoresIntoAFreshInstanceBeforeAndAfterItsFirstPreparation)
{
    host.prepare (48000.0, 512);
    ASSERT_TRUE (host.setParameterText ("Threshold", "-24"));
    ASSERT_TRUE (host.setParameterText ("Ratio", "6"));
    ASSERT_TRUE (host.setParameterText ("LookAhead", "1"));
    ASSERT_TRUE (host.setParameterText ("Sidechain", "1"));
    ASSERT_TRUE (host.setParameterText ("HighPassFilterFrequency", "180"));
    const auto saved = host.saveState();
    const auto expected = values (host);

    auto xml = stateXml (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "DEFAULT");
    EXPECT_TRUE (xml->getBoolAttribute ("HasPresetBeenModified"));

    for (const bool prepareFirst : { false, true })
    {
        SCOPED_TRACE (prepareFirst ? "restored after preparing" : "restored before preparing");
        HeadlessHost fresh;
        load (fresh);
        if (prepareFirst)
            fresh.prepare (44100.0, 256);
        fresh.restoreState (saved);
        fresh.prepare (48000.0, 512);

        const auto got = values (fresh);
        ASSERT_EQ (got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR (got[i], expected[i], 1e-6f) << fresh.parameters()[i]->getName (100);
        EXPECT_EQ (text (fresh, "Threshold"), "-24dB");

        auto again = stateXml (fresh.saveState());
        ASSERT_NE (again, nullptr);
        EXPECT_EQ (again->getStringAttribute ("PresetName"), "DEFAULT");
        EXPECT_TRUE (again->getBoolAttribute ("HasPresetBeenModified"));
    }
}

TEST_F (HostState, AFreshInstanceIsAnUnmodifiedDefault)
{
    host.prepare (48000.0, 512);
    auto xml = stateXml (host.saveState());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "DEFAULT");
    EXPECT_FALSE (xml->getBoolAttribute ("HasPresetBeenModified", true));
}

TEST_F (HostState, AGarbageStateLeavesTheInstanceAsItWas)
{
    host.prepare (48000.0, 512);
    ASSERT_TRUE (host.setParameterText ("Threshold", "-18"));
    const auto before = values (host);
    const char garbage[] = "VC2!\x40\x00\x00\x00<not-a-state nonsense";
    host.restoreState (juce::MemoryBlock (garbage, sizeof (garbage)));
    EXPECT_EQ (values (host), before);
    const auto in = SignalGenerator::sine (1000.0, -6.0f, 48000.0, 4800);
    const auto out = host.render (in, nullptr, 512);
    EXPECT_GT (out.getMagnitude (0, 0, 4800), 0.0f);
}

TEST_F (HostState, AutomationReachesTheAudioAfterItsRamp)
{
    host.prepare (48000.0, 480);
    const auto in = SignalGenerator::sine (1000.0, -20.0f, 48000.0, 48000);
    auto before = host.render (in, nullptr, 480);
    const float levelBefore = SignalGenerator::rmsDecibels (before, 0, 24000, 24000);

    ASSERT_TRUE (host.setParameterText ("OutputGain", "-12"));
    auto after = host.render (in, nullptr, 480);
    // after the 20 ms ramp (959 samples) the output sits 12 dB lower
    const float levelAfter = SignalGenerator::rmsDecibels (after, 0, 2400, 24000);
    EXPECT_NEAR (levelAfter - levelBefore, -12.0f, 0.1f);
}

class BypassAlignment : public HostFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P (BypassAlignment, BypassedAudioIsDelayedByTheReportedLatency)
{
    host.prepare (48000.0, 256);
    ASSERT_TRUE (host.setParameterText ("LookAhead", juce::String (GetParam())));
    // the new latency reaches the host at the next block
    juce::AudioBuffer<float> silence (2, 1024);
    silence.clear();
    host.render (silence, nullptr, 256);
    const int latency = host.latency();
    const int expected[] = { 0, 96, 239 }; // 0, 2 and 5 ms at 48 kHz, truncated
    EXPECT_EQ (latency, expected[GetParam()]);

    host.bypassParameter()->setValueNotifyingHost (1.0f);
    host.render (silence, nullptr, 256);
    juce::AudioBuffer<float> impulse (2, 2048);
    impulse.clear();
    impulse.setSample (0, 100, 1.0f);
    impulse.setSample (1, 100, 1.0f);
    const auto out = host.render (impulse, nullptr, 256);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_FLOAT_EQ (out.getSample (c, 100 + latency), 1.0f) << "latency " << latency;
        EXPECT_NEAR (out.getMagnitude (c, 0, 2048), 1.0f, 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P (LookAhead, BypassAlignment, ::testing::Values (0, 1, 2));
} // namespace

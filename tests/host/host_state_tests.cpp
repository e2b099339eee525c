#include "HostFixture.h"

#include "support/TestEnvironment.h"

#include <cmath>
#include <limits>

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
    const int expected[] = { 0, 96, 239 }; // 0, 2 and 5 ms at 48 kHz, truncated
    const int latency = reportedLatency (host, expected[GetParam()]);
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

namespace
{
// The host's stored state with the plug-in's own part replaced by pluginBlob, as a project file
// edited or damaged outside the host would hold it.
juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlob)
{
    auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return {};
    auto* component = outer->getChildByName ("IComponent");
    component->deleteAllTextElements();
    component->addTextElement (pluginBlob.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*outer, result);
    return result;
}

juce::MemoryBlock binaryXml (const std::string& text)
{
    juce::MemoryBlock b;
    juce::MemoryOutputStream out (b, false);
    out.write ("VC2!", 4);
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    return b;
}
} // namespace

class HostileHostInput : public HostFixture
{
protected:
    // Every value the host holds is finite and inside 0..1, the saved state holds finite values, and
    // the audio comes out finite.
    static void expectSound (HeadlessHost& h)
    {
        for (auto* p : h.parameters())
            EXPECT_TRUE (std::isfinite (p->getValue()) && p->getValue() >= 0.0f && p->getValue() <= 1.0f)
                << p->getName (100);
        auto xml = stateXml (h.saveState());
        ASSERT_NE (xml, nullptr);
        for (auto* child : xml->getChildIterator())
            EXPECT_TRUE (std::isfinite (child->getDoubleAttribute ("value"))) << child->getStringAttribute ("id");
        const auto in = SignalGenerator::sine (1000.0, -6.0f, 48000.0, 2048);
        const auto out = h.render (in, nullptr, 512);
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << "channel " << c << " sample " << i;
    }
};

// Plug-in states on which the framework's XML parser hung or read past its buffer, handed over
// through the real VST3 as a host restores a project.
TEST_F (HostileHostInput, StatesReturnAndLeaveSoundValues)
{
    host.prepare (48000.0, 512);
    ASSERT_TRUE (host.setParameterText ("Threshold", "-18"));
    const auto saved = host.saveState();

    const std::pair<const char*, std::string> states[] = {
        { "processing instruction inside text", R"(<Parameters>x<?p?>y<PARAM id="Knee" value="12"/></Parameters>)" },
        { "invalid UTF-8", "<Parameters a=\"\xff" },
        { "bare ampersands", "<Parameters>&<b>&#x;" },
        { "repeated attribute", R"(<Parameters><PARAM id="Knee" value="x" value="-3.0"/></Parameters>)" },
    };
    for (const auto& [what, text] : states)
    {
        SCOPED_TRACE (what);
        const auto state = withPluginState (saved, binaryXml (text));
        ASSERT_GT (state.getSize(), 0u);
        host.restoreState (state);
        expectSound (host);
    }
}

// "nan", "inf" or text without a number typed into the host's field keeps the value; what the host
// shows and saves stays a number.
TEST_F (HostileHostInput, TypedTextWithoutANumberKeepsTheValue)
{
    host.prepare (48000.0, 512);
    ASSERT_TRUE (host.setParameterText ("Threshold", "-18"));
    for (const char* typed : { "nan", "inf", "-inf", "loud" })
    {
        SCOPED_TRACE (typed);
        ASSERT_TRUE (host.setParameterText ("Threshold", typed));
        EXPECT_EQ (text (host, "Threshold"), "-18dB");
        expectSound (host);
    }
    ASSERT_TRUE (host.setParameterText ("Threshold", "-1e9"));
    EXPECT_EQ (text (host, "Threshold"), "-60dB");
}

// A normalised value that is not a number, as a host may hand it over: the plug-in holds the
// parameter's default, and what it shows and saves stays a number. (The host's own cache keeps
// what it sent until the plug-in next reports the parameter.)
TEST_F (HostileHostInput, ANormalisedNaNHoldsTheDefault)
{
    host.prepare (48000.0, 512);
    const char* names[] = { "Knee", "Threshold", "Release", "MakeUp", "Sidechain" };
    for (const char* name : names)
        ASSERT_TRUE (host.setParameterNormalised (name, std::numeric_limits<float>::quiet_NaN()));

    const auto in = SignalGenerator::sine (1000.0, -6.0f, 48000.0, 2048);
    const auto out = host.render (in, nullptr, 512);
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << "channel " << c << " sample " << i;

    for (const char* name : names)
        EXPECT_FALSE (text (host, name).containsIgnoreCase ("nan")) << name << ": " << text (host, name);
    auto xml = stateXml (host.saveState());
    ASSERT_NE (xml, nullptr);
    for (auto* child : xml->getChildIterator())
        EXPECT_TRUE (std::isfinite (child->getDoubleAttribute ("value")))
            << child->getStringAttribute ("id") << " saved as " << child->getStringAttribute ("value");
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == "Knee")
        {
            // (Braced: the assertion is itself an if with an else.)
            EXPECT_EQ (child->getDoubleAttribute ("value"), 6.0) << "the default";
        }
}

// State files handed to the headless host: one on which the framework's hosting layer never
// returned, and others that are no state. Each run has a deadline; the tool refuses them with a
// message and a failure status, and still loads a state it saved itself.
TEST (HeadlessHostTool, StateFilesItCannotReadAreRefusedWithinADeadline)
{
    ostrel::test::ScopedTempHome home;
    const auto folder = home.home();
    const auto binaryXml = [] (const std::string& text)
    {
        std::string blob = "VC2!";
        for (int i = 0; i < 4; ++i)
            blob += static_cast<char> ((text.size() >> (8 * i)) & 0xff);
        return blob + text;
    };

    const auto run = [] (const juce::StringArray& extra, juce::String& output)
    {
        juce::StringArray args { "--seconds", "0.1" };
        args.addArray (extra);
        return runHostTool (args, output);
    };

    const std::pair<const char*, std::string> states[] = {
        { "processing instruction inside text", binaryXml ("<Parameters><?p?>x</Parameters>") },
        { "not well-formed", binaryXml ("<VST3PluginState><IComponent>") },
        { "no binary XML header", "<VST3PluginState/>" },
        { "a stored length of zero", std::string ("VC2!\0\0\0\0<a/>", 12) },
    };
    for (const auto& [what, bytes] : states)
    {
        SCOPED_TRACE (what);
        const auto file = folder.getChildFile ("hostile.state");
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        juce::String output;
        EXPECT_EQ (run ({ "--load-state", file.getFullPathName() }, output), 1) << output;
        EXPECT_TRUE (output.contains ("cannot load state")) << output;
    }

    const auto saved = folder.getChildFile ("saved.state");
    juce::String output;
    ASSERT_EQ (run ({ "--set", "Threshold=-30", "--save-state", saved.getFullPathName() }, output), 0) << output;
    ASSERT_EQ (run ({ "--load-state", saved.getFullPathName(), "--info" }, output), 0) << output;
    EXPECT_TRUE (output.contains ("text \"-30dB\"")) << output;
}

// Typed rates and lengths that are no numbers a render can have (not a number, infinite, more
// samples than a buffer holds) are refused with the message and a failure status: taken as they
// were, a rate printed the latency of no rate, and a length hung the render.
TEST (HeadlessHostTool, RatesAndLengthsThatAreNoNumbersAreRefused)
{
    ostrel::test::ScopedTempHome home;
    const auto audio = home.home().getChildFile ("render.wav").getFullPathName();
    const std::pair<const char*, juce::StringArray> runs[] = {
        { "a rate that is not a number", { "--rate", "nan", "--info" } },
        { "an infinite rate", { "--rate", "inf", "--info" } },
        { "a length that is not a number", { "--seconds", "nan", "--render", audio } },
        { "more samples than a buffer holds", { "--rate", "48000", "--seconds", "1e12", "--render", audio } },
    };
    for (const auto& [what, arguments] : runs)
    {
        SCOPED_TRACE (what);
        juce::String output;
        EXPECT_EQ (runHostTool (arguments, output), 1) << output;
        EXPECT_TRUE (output.contains ("rate, block and seconds must be positive")) << output;
    }
}

#pragma once

#include "host/HeadlessHost.h"
#include "host/SignalGenerator.h"

#include <gtest/gtest.h>

// Loads the built bundle through JUCE's VST3 hosting, as a DAW does.
class HostFixture : public ::testing::Test
{
protected:
    void SetUp() override { load (host); }

    static void load (HeadlessHost& h, double rate = 48000.0, int block = 512)
    {
        const auto error = h.load (juce::File (OSTREL_VST3_BUNDLE), rate, block);
        ASSERT_TRUE (error.isEmpty()) << error;
    }

    // The parameter's value as the host shows it.
    static juce::String text (HeadlessHost& h, const juce::String& name)
    {
        auto* p = h.findParameter (name);
        return p != nullptr ? p->getCurrentValueAsText() : juce::String ("<missing>");
    }

    // The latency the plug-in reports, once it is `expected` (or what it is when a deadline that
    // only a lost report reaches has passed). A change the host makes reaches the plug-in off its
    // message thread (the plug-in runs one of its own), so the plug-in's timer reports it there,
    // and the report comes to this thread as a posted restart. That timer lives in the loaded
    // plug-in, out of the test's reach: the test waits for the report, not for a span of time.
    static int reportedLatency (HeadlessHost& h, int expected)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;
        int latency = h.latency();
        while (latency != expected && juce::Time::getMillisecondCounterHiRes() < deadline)
            latency = h.latency();
        return latency;
    }

    // The plug-in's own state XML inside what the host stores: JUCE's VST3 hosting keeps the
    // component's state base64-encoded in an "IComponent" element; the plug-in's binary XML leads it,
    // followed by the wrapper's private block.
    static std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& state)
    {
        auto outer = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
        if (outer == nullptr)
            return nullptr;
        auto* component = outer->getChildByName ("IComponent");
        if (component == nullptr)
            return nullptr;
        juce::MemoryBlock inner;
        if (! inner.fromBase64Encoding (component->getAllSubText()))
            return nullptr;
        return juce::AudioProcessor::getXmlFromBinary (inner.getData(), static_cast<int> (inner.getSize()));
    }

    HeadlessHost host;
};

// Runs the built host tool on the built bundle with these arguments, with the given variables
// ("NAME=VALUE") added to its environment; returns its exit status (124 when it had not ended
// within two minutes, -1 when it did not start) and leaves what it printed in output.
inline int runHostTool (const juce::StringArray& arguments, juce::String& output,
                        const juce::StringArray& environment = {})
{
    juce::StringArray command;
    if (! environment.isEmpty())
    {
        command.add ("env");
        command.addArray (environment);
    }
    command.addArray ({ OSTREL_HOST_TOOL, OSTREL_VST3_BUNDLE });
    command.addArray (arguments);
    juce::ChildProcess tool;
    if (! tool.start (command))
        return -1;
    const bool finished = tool.waitForProcessToFinish (120 * 1000);
    if (! finished)
        tool.kill();
    output = tool.readAllProcessOutput();
    return finished ? static_cast<int> (tool.getExitCode()) : 124;
}

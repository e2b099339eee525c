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

    // The state blob's XML, as the plug-in wrote it (the part before the wrapper's own block).
    static std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& state)
    {
        return juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    }

    HeadlessHost host;
};

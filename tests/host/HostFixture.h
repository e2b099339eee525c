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

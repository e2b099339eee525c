#pragma once

#include "BenchSubject.h"

#include "host/HeadlessHost.h"

#include <string>
#include <utility>
#include <vector>

// Our plug-in as a DAW sees it: the built VST3 bundle loaded through the headless host, processed
// in place on its main bus with its sidechain bus fed silence. `texts` are set in real units,
// parsed by the plug-in; `normalised` are set directly (switches and choices).
class Vst3Subject final : public BenchSubject
{
public:
    Vst3Subject (std::string displayName, juce::File bundle,
                 std::vector<std::pair<juce::String, juce::String>> texts,
                 std::vector<std::pair<juce::String, float>> normalised);

    std::string name() const override { return displayName; }
    std::string prepare (double sampleRate, int blockSize) override;
    void process (const float* left, const float* right, int n) override;
    const float* output (int channel) const override { return buffer.getReadPointer (channel); }
    int latency() const override { return host.latency(); }
    std::string settings() const override;

private:
    std::string displayName;
    juce::File bundle;
    std::vector<std::pair<juce::String, juce::String>> texts;
    std::vector<std::pair<juce::String, float>> normalised;

    HeadlessHost host;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int mainChannels = 2;
};

#pragma once

#include "BenchSubject.h"

#include "host/HeadlessHost.h"

#include <string>
#include <utility>
#include <vector>

namespace Steinberg::Vst
{
class IAudioProcessor;
}

// Our plug-in as a DAW sees it: the built VST3 bundle loaded and set up through the headless host,
// then processed as a DAW processes it, by calling the plug-in's IAudioProcessor::process with the
// host's own input and output buffers (main bus stereo, sidechain bus fed silence). The framework's
// hosting layer is only used to load, set and prepare the plug-in: its per-block work is a host's
// cost, as lilv's is for the LV2 peers. `texts` are set in real units, parsed by the plug-in;
// `normalised` are set directly (switches and choices). Automation reaches the plug-in as a DAW
// sends it, in the parameter changes of the process call: one point at the block's start for each
// of Threshold and Attack, by the parameters' VST3 identifiers, values already normalised.
class Vst3Subject final : public BenchSubject
{
public:
    Vst3Subject (std::string displayName, juce::File bundle, std::vector<std::pair<juce::String, juce::String>> texts,
                 std::vector<std::pair<juce::String, float>> normalised);
    ~Vst3Subject() override;

    std::string name() const override { return displayName; }
    std::string prepare (double sampleRate, int blockSize) override;
    std::string prepareAutomation (const std::vector<AutomationPoint>& points) override;
    void process (const float* left, const float* right, int n, int change) override;
    const float* output (int channel) const override { return outputs.getReadPointer (channel); }
    int latency() const override { return host.latency(); }
    std::string settings() const override;

private:
    struct Direct;

    std::string displayName;
    juce::File bundle;
    std::vector<std::pair<juce::String, juce::String>> texts;
    std::vector<std::pair<juce::String, float>> normalised;

    HeadlessHost host;
    juce::AudioBuffer<float> inputs;  // main left, right, then the sidechain's channels
    juce::AudioBuffer<float> outputs; // main left, right
    std::unique_ptr<Direct> direct;
    // Normalised Threshold and Attack values, one a point.
    std::vector<double> thresholdValues, attackValues;
};

#pragma once

#include "core/processor/PluginProcessor.h"

#include <array>
#include <limits>
#include <memory>
#include <vector>

// A processor whose kernel sees its audio through per-bus channel tables.
class EffectProcessor : public PluginProcessor
{
public:
    EffectProcessor (std::unique_ptr<FilterDSPKernel> kernel, std::unique_ptr<PresetParser> parser,
                     const Identity& identity, const BusesProperties& buses);

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // Bypassed, the main input still runs through the kernel's look-ahead line, so the output is
    // the input delayed by the reported latency and the line stays filled for switching back.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using PluginProcessor::processBlock;
    using PluginProcessor::processBlockBypassed;
    void processorLayoutsChanged() override;

    // Each bus's table of two channel pointers, as the kernel reads them (views of the tables below).
    std::vector<float**> inputBusChannels;
    std::vector<float**> outputBusChannels;

private:
    FilterDSPKernel* filterKernel;

    using ChannelTable = std::array<float*, 2>;
    // Sized once here, so the views above stay valid.
    std::vector<ChannelTable> inputTables;
    std::vector<ChannelTable> outputTables;

    // Where each entry of the channel tables points into the host's buffer, worked out when the
    // layout changes rather than on every block: a block only looks its channels up.
    struct ChannelRoute
    {
        float** entry = nullptr;
        int channel = noChannel; // of the host's buffer
    };
    static constexpr int noChannel = std::numeric_limits<int>::max();
    void updateChannelRoutes();
    // Points the kernel's channel tables into the host's buffer and clears the output channels
    // that have no input. False before the first preparation: the input then passes untouched,
    // as nothing the kernel holds is sized yet (JUCE's VST3 wrapper may process before it prepares).
    bool routeBlock (juce::AudioBuffer<float>& buffer);

    // Every entry of every table, input buses first.
    std::vector<ChannelRoute> routes;
};

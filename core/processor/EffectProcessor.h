#pragma once

#include "core/processor/PluginProcessor.h"

#include <array>

// A processor whose kernel sees its audio through per-bus channel tables.
class EffectProcessor : public PluginProcessor
{
public:
    EffectProcessor (FilterDSPKernel* kernel, PresetParser* parser, const Identity& identity,
                     const BusesProperties& buses);
    ~EffectProcessor() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using PluginProcessor::processBlock;
    void processorLayoutsChanged() override;

    std::vector<float**> inputBusChannels;
    std::vector<float**> outputBusChannels;

private:
    // Where each bus's first two channels sit in the host's buffer (-1: none), worked out when
    // the layout changes rather than on every block.
    using ChannelRoute = std::array<int, 2>;
    void updateChannelRoutes();

    FilterDSPKernel* filterKernel;
    std::vector<ChannelRoute> inputRoutes;
    std::vector<ChannelRoute> outputRoutes;
};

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

    std::vector<float**> inputBusChannels;
    std::vector<float**> outputBusChannels;

private:
    FilterDSPKernel* filterKernel;
};

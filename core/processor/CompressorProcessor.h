#pragma once

#include "core/processor/EffectProcessor.h"

class CompressorDSPKernel;

// The compressor as the host sees it: buses "Input", "Sidechain" and "Output", all stereo, and
// the look-ahead reported as latency. Its editor lives a layer above: the plug-in's entry makes
// the processor the host gets, with the editor (plugin/PluginEntry.cpp).
class CompressorProcessor : public EffectProcessor
{
public:
    CompressorProcessor();

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using EffectProcessor::processBlock;
    using EffectProcessor::processBlockBypassed;

    CompressorDSPKernel* compressorKernel;
};

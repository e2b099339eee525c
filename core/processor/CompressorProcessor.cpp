#include "core/processor/CompressorProcessor.h"

#include "core/dsp/CompressorDSPKernel.h"
#include "core/presets/FactoryArchive.h"

namespace
{
PluginProcessor::BusesProperties compressorBuses()
{
    return PluginProcessor::BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

PluginProcessor::Identity compressorIdentity()
{
    PluginProcessor::Identity identity;
    identity.presetExtension = "zelvk";
    // The maker's server knows the product by this identifier when the update check asks for the
    // latest version: changed, the check finds no version and never offers an update.
    identity.updateIdentifier = "zizezaroduvedu";
    identity.factoryArchive = factoryArchiveData();
    identity.factoryArchiveSize = factoryArchiveSize();
    identity.initialPresetName = "Default";
    return identity;
}
} // namespace

CompressorProcessor::CompressorProcessor()
    : EffectProcessor (std::make_unique<CompressorDSPKernel>(), std::make_unique<PresetParser>(), compressorIdentity(),
                       compressorBuses())
{
    compressorKernel = static_cast<CompressorDSPKernel*> (kernel.get());
    compressorKernel->constantLatency = false;
}

void CompressorProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    EffectProcessor::processBlock (buffer, midi);
}

void CompressorProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    EffectProcessor::processBlockBypassed (buffer, midi);
}

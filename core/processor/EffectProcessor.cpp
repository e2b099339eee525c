#include "core/processor/EffectProcessor.h"

EffectProcessor::EffectProcessor (FilterDSPKernel* k, PresetParser* parser, const Identity& identity,
                                  const BusesProperties& buses)
    : PluginProcessor (k, parser, identity, buses), filterKernel (k)
{
    for (int b = 0; b < getBusCount (true); ++b)
        inputBusChannels.push_back (new float*[2] { nullptr, nullptr });
    for (int b = 0; b < getBusCount (false); ++b)
        outputBusChannels.push_back (new float*[2] { nullptr, nullptr });
    filterKernel->inputChannels = inputBusChannels;
    filterKernel->outputChannels = outputBusChannels;
    inputRoutes.resize (inputBusChannels.size());
    outputRoutes.resize (outputBusChannels.size());
    updateChannelRoutes();
}

void EffectProcessor::processorLayoutsChanged()
{
    PluginProcessor::processorLayoutsChanged();
    updateChannelRoutes();
}

void EffectProcessor::updateChannelRoutes()
{
    const int mainOutChannels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;
    auto route = [this] (ChannelRoute& r, bool isInput, int busIndex, int channelLimit)
    {
        const auto* bus = getBus (isInput, busIndex);
        for (int c = 0; c < 2; ++c)
        {
            r[static_cast<std::size_t> (c)] = -1;
            if (bus == nullptr || ! bus->isEnabled() || c >= bus->getNumberOfChannels() || c >= channelLimit)
                continue;
            r[static_cast<std::size_t> (c)] = getChannelIndexInProcessBlockBuffer (isInput, busIndex, c);
        }
    };
    for (std::size_t b = 0; b < inputRoutes.size(); ++b)
        route (inputRoutes[b], true, static_cast<int> (b), 2);
    for (std::size_t b = 0; b < outputRoutes.size(); ++b)
        route (outputRoutes[b], false, static_cast<int> (b), mainOutChannels);
}

EffectProcessor::~EffectProcessor()
{
    for (auto* t : inputBusChannels)
        delete[] t;
    for (auto* t : outputBusChannels)
        delete[] t;
}

bool EffectProcessor::routeBlock (juce::AudioBuffer<float>& buffer)
{
    // Output channels beyond the inputs start silent.
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    if (! filterKernel->prepared)
        return false;

    auto fillTable = [&buffer] (float** table, const ChannelRoute& route)
    {
        for (std::size_t c = 0; c < 2; ++c)
        {
            const int index = route[c];
            table[c] = index >= 0 && index < buffer.getNumChannels() ? buffer.getWritePointer (index) : nullptr;
        }
    };
    for (std::size_t b = 0; b < inputBusChannels.size(); ++b)
        fillTable (inputBusChannels[b], inputRoutes[b]);
    for (std::size_t b = 0; b < outputBusChannels.size(); ++b)
        fillTable (outputBusChannels[b], outputRoutes[b]);
    return true;
}

void EffectProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    PluginProcessor::processBlock (buffer, midi);
    if (! routeBlock (buffer))
        return;

    // The kernel takes a host block of any length (in stretches its buffers hold).
    const auto total = static_cast<std::size_t> (buffer.getNumSamples());
    for (int b = 0; b < static_cast<int> (outputBusChannels.size()); ++b)
        filterKernel->process (total, 0, b);
}

void EffectProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (routeBlock (buffer))
        filterKernel->processBypassed (static_cast<std::size_t> (buffer.getNumSamples()));
}

#include "core/processor/EffectProcessor.h"

EffectProcessor::EffectProcessor (std::unique_ptr<FilterDSPKernel> k, std::unique_ptr<PresetParser> parser,
                                  const Identity& identity, const BusesProperties& buses)
    : PluginProcessor (std::move (k), std::move (parser), identity, buses),
      filterKernel (static_cast<FilterDSPKernel*> (kernel.get())),
      inputTables (static_cast<std::size_t> (getBusCount (true)), ChannelTable {}),
      outputTables (static_cast<std::size_t> (getBusCount (false)), ChannelTable {})
{
    for (auto& t : inputTables)
        inputBusChannels.push_back (t.data());
    for (auto& t : outputTables)
        outputBusChannels.push_back (t.data());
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

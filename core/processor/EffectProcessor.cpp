/*
 * Connects the host's buffer to the kernel. Each bus owns a two-entry table of channel pointers
 * that the kernel reads. updateChannelRoutes works out, at construction and on each layout change,
 * which host channel fills each entry. Each block, routeBlock copies those pointers into the
 * tables. Then processBlock runs the kernel once per output bus, or processBlockBypassed hands the
 * block to its bypassed path.
 */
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
    // Two routes per bus, input buses first, filled in that order by updateChannelRoutes. For
    // example, two input buses and one output bus give six routes.
    routes.resize (2 * (inputBusChannels.size() + outputBusChannels.size()));
    updateChannelRoutes();
}

void EffectProcessor::processorLayoutsChanged()
{
    PluginProcessor::processorLayoutsChanged();
    updateChannelRoutes();
}

void EffectProcessor::updateChannelRoutes()
{
    // Output buses are capped at the main output's channel count. With a mono main output, the
    // second entry of every output bus stays unrouted.
    const int mainOutChannels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;
    auto next = routes.begin();
    auto route = [this, &next] (float** table, bool isInput, int busIndex, int channelLimit)
    {
        const auto* bus = getBus (isInput, busIndex);
        for (int c = 0; c < 2; ++c, ++next)
        {
            next->entry = table + c;
            // noChannel is never below the buffer's channel count, so an entry left unrouted is
            // set to null on every block.
            next->channel = noChannel;
            if (bus == nullptr || ! bus->isEnabled() || c >= bus->getNumberOfChannels() || c >= channelLimit)
                continue;
            const int index = getChannelIndexInProcessBlockBuffer (isInput, busIndex, c);
            // A negative index means the channel is not in the process buffer, so the entry stays
            // unrouted.
            if (index >= 0)
                next->channel = index;
        }
    };
    for (std::size_t b = 0; b < inputBusChannels.size(); ++b)
        route (inputBusChannels[b], true, static_cast<int> (b), 2);
    for (std::size_t b = 0; b < outputBusChannels.size(); ++b)
        route (outputBusChannels[b], false, static_cast<int> (b), mainOutChannels);
}

bool EffectProcessor::routeBlock (juce::AudioBuffer<float>& buffer)
{
    // Output channels beyond the inputs start silent.
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    if (! filterKernel->prepared)
        return false;

    // (The buffer's channel array is asked for only when an entry points into it: asking marks
    // the buffer as written.)
    const int available = buffer.getNumChannels();
    float* const* channels = nullptr;
    for (const auto& route : routes)
    {
        // A route beyond the channels this block actually carries gets null rather than a pointer
        // past the array.
        if (route.channel < available)
        {
            if (channels == nullptr)
                channels = buffer.getArrayOfWritePointers();
            *route.entry = channels[route.channel];
        }
        else
        {
            *route.entry = nullptr;
        }
    }
    return true;
}

void EffectProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    PluginProcessor::processBlock (buffer, midi);
    if (! routeBlock (buffer))
        return;

    // The kernel takes a host block of any length (in stretches its buffers hold).
    const auto total = static_cast<std::size_t> (buffer.getNumSamples());
    // Each output bus is processed over the whole block, starting at sample 0.
    for (int b = 0; b < static_cast<int> (outputBusChannels.size()); ++b)
        filterKernel->process (total, 0, b);
}

void EffectProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (routeBlock (buffer))
        filterKernel->processBypassed (static_cast<std::size_t> (buffer.getNumSamples()));
}

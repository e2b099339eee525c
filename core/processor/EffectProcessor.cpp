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
}

EffectProcessor::~EffectProcessor()
{
    for (auto* t : inputBusChannels)
        delete[] t;
    for (auto* t : outputBusChannels)
        delete[] t;
}

void EffectProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    PluginProcessor::processBlock (buffer, midi);

    // Keep the bypass delay line filled with the recent main input.
    bypassDelay.process (buffer, getMainBusNumInputChannels(), getLatencySamples(), false);

    const int total = buffer.getNumSamples();
    const int mainOutChannels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;

    // Output channels beyond the inputs start silent.
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, total);

    auto fillTable = [&buffer] (float** table, const juce::AudioProcessor::Bus* bus, int busIndex,
                                bool isInput, int channelLimit, int offset, const juce::AudioProcessor& proc)
    {
        for (int c = 0; c < 2; ++c)
        {
            table[c] = nullptr;
            if (bus == nullptr || ! bus->isEnabled() || c >= bus->getNumberOfChannels() || c >= channelLimit)
                continue;
            const int index = proc.getChannelIndexInProcessBlockBuffer (isInput, busIndex, c);
            if (index >= 0 && index < buffer.getNumChannels())
                table[c] = buffer.getWritePointer (index) + offset;
        }
    };

    // The kernel's buffers hold maxBlockSize samples: longer host blocks go through in chunks.
    for (int offset = 0; offset < total; offset += static_cast<int> (DSPKernel::maxBlockSize))
    {
        const int n = juce::jmin (total - offset, static_cast<int> (DSPKernel::maxBlockSize));

        for (int b = 0; b < static_cast<int> (inputBusChannels.size()); ++b)
            fillTable (inputBusChannels[static_cast<std::size_t> (b)], getBus (true, b), b, true, 2, offset, *this);
        for (int b = 0; b < static_cast<int> (outputBusChannels.size()); ++b)
            fillTable (outputBusChannels[static_cast<std::size_t> (b)], getBus (false, b), b, false,
                       mainOutChannels, offset, *this);

        for (int b = 0; b < static_cast<int> (outputBusChannels.size()); ++b)
            filterKernel->process (static_cast<std::size_t> (n), 0, b);
    }
}

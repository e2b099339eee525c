#include "core/processor/BypassDelay.h"

void BypassDelay::prepare (int numChannels, int maxDelaySamples)
{
    ring.setSize (juce::jmax (1, numChannels), juce::jmax (1, maxDelaySamples + 1));
    ring.clear();
    writePosition = 0;
}

void BypassDelay::process (juce::AudioBuffer<float>& buffer, int numChannels, int delaySamples, bool replace) noexcept
{
    const int size = ring.getNumSamples();
    const int channels = juce::jmin (numChannels, ring.getNumChannels(), buffer.getNumChannels());
    const int delay = juce::jlimit (0, size - 1, delaySamples);
    const int n = buffer.getNumSamples();

    for (int ch = 0; ch < channels; ++ch)
    {
        float* data = buffer.getWritePointer (ch);
        float* store = ring.getWritePointer (ch);
        int w = writePosition;
        for (int i = 0; i < n; ++i)
        {
            store[w] = data[i];
            int r = w - delay;
            if (r < 0)
                r += size;
            if (replace)
                data[i] = store[r];
            if (++w == size)
                w = 0;
        }
    }
    writePosition = (writePosition + n) % size;
}

#include "core/processor/BypassDelay.h"

#include <cstring>

void BypassDelay::prepare (int numChannels, int maxDelaySamples)
{
    maxDelay = juce::jmax (0, maxDelaySamples);
    ring.setSize (juce::jmax (1, numChannels), maxDelay + 1 + slack);
    ring.clear();
    writePosition = 0;
}

void BypassDelay::process (juce::AudioBuffer<float>& buffer, int numChannels, int delaySamples, bool replace) noexcept
{
    const int size = ring.getNumSamples();
    const int channels = juce::jmin (numChannels, ring.getNumChannels(), buffer.getNumChannels());
    const int delay = juce::jlimit (0, juce::jmin (maxDelay, size - 1), delaySamples);
    const int n = buffer.getNumSamples();

    for (int ch = 0; ch < channels; ++ch)
    {
        float* data = buffer.getWritePointer (ch);
        float* store = ring.getWritePointer (ch);
        int w = writePosition;
        int start = 0;
        // Only feeding, a block longer than the ring leaves only its last samples there.
        if (! replace && n > size)
        {
            start = n - size;
            w = (w + start) % size;
        }

        // In stretches that wrap neither the write nor the read position: each stretch stores the
        // input, then (when bypassed) reads back what was stored delay samples earlier. The read
        // never overtakes the write, since a stretch is at most size - delay samples long. Only
        // feeding, nothing is read back, and a stretch ends only where the write position wraps.
        for (int done = start; done < n;)
        {
            int r = w - delay;
            if (r < 0)
                r += size;
            const int stretch = replace ? juce::jmin (n - done, size - w, size - r, juce::jmax (1, size - delay))
                                        : juce::jmin (n - done, size - w);
            std::memcpy (store + w, data + done, static_cast<std::size_t> (stretch) * sizeof (float));
            if (replace)
                std::memmove (data + done, store + r, static_cast<std::size_t> (stretch) * sizeof (float));
            done += stretch;
            w += stretch;
            if (w == size)
                w = 0;
        }
    }
    writePosition = (writePosition + n) % size;
}

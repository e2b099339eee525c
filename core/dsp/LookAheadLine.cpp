#include "core/dsp/LookAheadLine.h"

void LookAheadLine::process (const float* const* input, float* const* dry, float* const* main, int channels,
                             std::size_t n, int delaySamples, const float* gain, const float* makeUp) noexcept
{
    const SimpleDelayParameters delay { delaySamples };
    for (int c = 0; c < channels; ++c)
    {
        float* m = main[c];
        const float* d = dry[c];
        line.process (input[c], dry[c], n, static_cast<std::size_t> (c), delay);
        if (makeUp != nullptr)
            for (std::size_t i = 0; i < n; ++i)
                m[i] = d[i] * gain[i] * makeUp[i];
        else
            for (std::size_t i = 0; i < n; ++i)
                m[i] = d[i] * gain[i];
    }
}

void LookAheadLine::delayOnly (const float* input, float* output, int channel, std::size_t n, int delaySamples) noexcept
{
    line.process (input, output, n, static_cast<std::size_t> (channel), { delaySamples });
}

#include "core/dsp/LookAheadLine.h"

namespace
{
// One piece of delayed samples: the gain (and make-up) applied, and the mix where asked. Without a
// mix the dry copy and the compressed signal are the outputs; with one, only the mix is, and the
// compressed signal only where a meter reads it. The buffers are all separate, so the loop needs
// no overlap checks.
template <bool withMakeUp, bool withMix, bool keepsCompressed>
void applyGain (const float* __restrict from, float* __restrict dry, float* __restrict main,
                const float* __restrict gain, const float* __restrict makeUp, float* __restrict out, float dryGain,
                float wetGain, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const float x = from[i];
        const float m = withMakeUp ? x * gain[i] * makeUp[i] : x * gain[i];
        if (! withMix)
            dry[i] = x;
        if (! withMix || keepsCompressed)
            main[i] = m;
        if (withMix)
            out[i] = x * dryGain + m * wetGain;
    }
}
} // namespace

void LookAheadLine::process (const float* const* input, float* const* dry, float* const* main, int channels,
                             std::size_t n, int delaySamples, const float* gain, const float* makeUp,
                             const LookAheadMix& mix) noexcept
{
    // The delayed samples are read once, straight from the line, into every output.
    const SimpleDelayParameters delay { delaySamples };
    for (int c = 0; c < channels; ++c)
    {
        float* const d = dry[c];
        float* const m = main[c];
        float* const out = mix.out != nullptr ? mix.out[c] : nullptr;
        line.processInto (
            input[c], n, static_cast<std::size_t> (c), delay,
            [=, &mix] (const float* delayed, std::size_t at, std::size_t count) noexcept
            {
                const float* const u = makeUp != nullptr ? makeUp + at : nullptr;
                float* const o = out != nullptr ? out + at : nullptr;
                const float dg = mix.dryGain, wg = mix.wetGain;
                if (o == nullptr)
                {
                    if (u != nullptr)
                        applyGain<true, false, true> (delayed, d + at, m + at, gain + at, u, o, 0.0f, 0.0f, count);
                    else
                        applyGain<false, false, true> (delayed, d + at, m + at, gain + at, u, o, 0.0f, 0.0f, count);
                }
                else if (mix.keepsCompressed)
                {
                    if (u != nullptr)
                        applyGain<true, true, true> (delayed, d + at, m + at, gain + at, u, o, dg, wg, count);
                    else
                        applyGain<false, true, true> (delayed, d + at, m + at, gain + at, u, o, dg, wg, count);
                }
                else
                {
                    if (u != nullptr)
                        applyGain<true, true, false> (delayed, d + at, m + at, gain + at, u, o, dg, wg, count);
                    else
                        applyGain<false, true, false> (delayed, d + at, m + at, gain + at, u, o, dg, wg, count);
                }
            });
    }
}

void LookAheadLine::delayOnly (const float* input, float* output, int channel, std::size_t n, int delaySamples) noexcept
{
    line.process (input, output, n, static_cast<std::size_t> (channel), { delaySamples });
}

#include "core/dsp/LookAheadLine.h"

#include "core/dsp/BufferRoutines.h"
#include "core/dsp/DryWet.h"
#include "core/platform/InlineIntoClones.h"
#include "core/platform/ProcessorLevel.h"

#include <cstring>

namespace
{
// Positive zeros (all bits clear) into x[0 .. n).
void clearBlock (float* x, std::size_t n) noexcept
{
    std::memset (x, 0, n * sizeof (float));
}

// One piece of delayed samples: the gain (and make-up) applied, and the mix where asked. Without a
// mix the dry copy and the compressed signal are the outputs; with one, only the mix is, and the
// compressed signal only where a meter reads it. The buffers are all separate, so the loop needs
// no overlap checks.
template <bool withMakeUp, bool withMix, bool keepsCompressed>
OSTREL_INLINE_INTO_CLONES void applyGainTo (const float* __restrict from, float* __restrict dry, float* __restrict main,
                                            const float* __restrict gain, const float* __restrict makeUp,
                                            float* __restrict out, float dryGain, float wetGain,
                                            std::size_t count) noexcept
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
            out[i] = mixDryWet (x, m, dryGain, wetGain);
    }
}

OSTREL_INLINE_INTO_CLONES void applyGainWith (const float* from, float* dry, float* main, const float* gain,
                                              const float* makeUp, float* out, const LookAheadMix& mix,
                                              std::size_t count) noexcept
{
    const float dg = mix.dryGain, wg = mix.wetGain;
    if (out == nullptr)
    {
        if (makeUp != nullptr)
            applyGainTo<true, false, true> (from, dry, main, gain, makeUp, out, 0.0f, 0.0f, count);
        else
            applyGainTo<false, false, true> (from, dry, main, gain, makeUp, out, 0.0f, 0.0f, count);
    }
    else if (mix.keepsCompressed)
    {
        if (makeUp != nullptr)
            applyGainTo<true, true, true> (from, dry, main, gain, makeUp, out, dg, wg, count);
        else
            applyGainTo<false, true, true> (from, dry, main, gain, makeUp, out, dg, wg, count);
    }
    else
    {
        if (makeUp != nullptr)
            applyGainTo<true, true, false> (from, dry, main, gain, makeUp, out, dg, wg, count);
        else
            applyGainTo<false, true, false> (from, dry, main, gain, makeUp, out, dg, wg, count);
    }
}

// The pass sits between the make-up and the next block's detector work, which does not wait on
// it: where the processor has AVX2 or AVX-512 it is compiled for them (chosen by the processor
// level; contraction is off, so every version gives the same results), and its fewer
// instructions leave the processor room to start on what follows while the make-up finishes.
void applyGainPlain (const float* from, float* dry, float* main, const float* gain, const float* makeUp, float* out,
                     const LookAheadMix& mix, std::size_t count) noexcept
{
    applyGainWith (from, dry, main, gain, makeUp, out, mix, count);
}

OSTREL_FOR_AVX2 void applyGainWide (const float* from, float* dry, float* main, const float* gain, const float* makeUp,
                                    float* out, const LookAheadMix& mix, std::size_t count) noexcept
{
    applyGainWith (from, dry, main, gain, makeUp, out, mix, count);
}

OSTREL_FOR_AVX512 void applyGainWidest (const float* from, float* dry, float* main, const float* gain,
                                        const float* makeUp, float* out, const LookAheadMix& mix,
                                        std::size_t count) noexcept
{
    applyGainWith (from, dry, main, gain, makeUp, out, mix, count);
}

void applyGain (const float* from, float* dry, float* main, const float* gain, const float* makeUp, float* out,
                const LookAheadMix& mix, std::size_t count) noexcept
{
    if (processorLevel::atLeast (processorLevel::avx512))
        applyGainWidest (from, dry, main, gain, makeUp, out, mix, count);
    else if (processorLevel::atLeast (processorLevel::avx2))
        applyGainWide (from, dry, main, gain, makeUp, out, mix, count);
    else
        applyGainPlain (from, dry, main, gain, makeUp, out, mix, count);
}
} // namespace

bool LookAheadLine::process (const float* const* input, float* const* dry, float* const* main, int channels,
                             std::size_t n, int delaySamples, const float* gain, const float* makeUp,
                             const LookAheadMix& mix, bool inputSilent, bool gainsKeepZeros) noexcept
{
    // Silence into lines of silence: the delayed samples are positive zeros, and so are their
    // products with gains that keep zeros, and the mix of those (under gains that keep zeros too).
    if (inputSilent && gainsKeepZeros && keepsZeros (mix.dryGain) && keepsZeros (mix.wetGain)
        && passSilence (input, dry, main, channels, n, mix))
        return mix.out != nullptr;

    processDelayed (input, dry, main, channels, n, delaySamples, gain, makeUp, mix, inputSilent);
    return false;
}

bool LookAheadLine::passSilence (const float* const* input, float* const* dry, float* const* main, int channels,
                                 std::size_t n, const LookAheadMix& mix) noexcept
{
    if (! line.holdOnlySilence (channels))
        return false;
    for (int c = 0; c < channels; ++c)
    {
        line.passSilence (n, static_cast<std::size_t> (c));
        float* const out = mix.out != nullptr ? mix.out[c] : nullptr;
        // An output that is the input holds its zeros already.
        if (out == nullptr || mix.keepsCompressed)
            clearBlock (main[c], n);
        if (out == nullptr)
            clearBlock (dry[c], n);
        else if (out != input[c])
            clearBlock (out, n);
    }
    return true;
}

void LookAheadLine::processDelayed (const float* const* input, float* const* dry, float* const* main, int channels,
                                    std::size_t n, int delaySamples, const float* gain, const float* makeUp,
                                    const LookAheadMix& mix, bool inputSilent) noexcept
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
                applyGain (delayed, d + at, m + at, gain + at, makeUp != nullptr ? makeUp + at : nullptr,
                           out != nullptr ? out + at : nullptr, mix, count);
            },
            inputSilent);
    }
}

void LookAheadLine::delayOnly (const float* input, float* output, int channel, std::size_t n, int delaySamples) noexcept
{
    line.process (input, output, n, static_cast<std::size_t> (channel), { delaySamples });
}

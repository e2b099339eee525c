#pragma once

#include "core/dsp/SimpleDelay.h"

// The dry/wet mix taken in the look-ahead's pass, when it holds one pair of gains and nothing comes
// between the gain and the mix: out[c] = dry[c] x dryGain + main[c] x wetGain (channels whose out
// is null are left out). out[c] may be the input (the line has stored the input first).
struct LookAheadMix
{
    float* const* out = nullptr;
    float dryGain = 1.0f;
    float wetGain = 0.0f;
    // Whether main[c] is read after the pass (by a meter). Once mixed, nothing reads the dry
    // signal, and main[c] only when this says so: their stores are left out otherwise.
    bool keepsCompressed = true;
};

// The look-ahead stage: the main signal is delayed by the look-ahead, so the gain computed from
// the undelayed detector arrives early; the delayed signal is also the dry path. The gain and
// make-up are applied to it in the same pass.
class LookAheadLine
{
public:
    // The line holds this many samples at least: up to 180 kHz the longest look-ahead and a whole
    // block fit in it; at higher rates it holds the longest look-ahead and a block (prepare).
    static constexpr std::uint64_t capacity = 5000;

    // longestDelay: the longest look-ahead the line will be asked for at this rate, in samples.
    void prepare (int channels, double rate, std::uint64_t longestDelay)
    {
        line.holdDelaysUpTo (longestDelay);
        line.prepare (channels, rate);
    }
    // Clears the history: the delayed signal starts from silence.
    void reset() { line.reset(); }

    // dry[c] = input[c] delayed by delaySamples; main[c] = dry[c] x gain x makeUp (makeUp may be
    // null: no make-up). With a mix, its output instead of dry[c] (and of main[c], unless the mix
    // keeps it). input[c] may be main[c].
    // What the caller knows, only while shortcuts are allowed: inputSilent, every input sample is
    // a positive zero; gainsKeepZeros, every gain and make-up value is finite and not negative, so
    // that a positive zero times them stays one. True when the mix's every output is known to hold
    // positive zeros.
    bool process (const float* const* input, float* const* dry, float* const* main, int channels, std::size_t n,
                  int delaySamples, const float* gain, const float* makeUp, const LookAheadMix& mix = LookAheadMix {},
                  bool inputSilent = false, bool gainsKeepZeros = false) noexcept;
    // Only the delay, from input to output (which may be the input): the bypassed path.
    void delayOnly (const float* input, float* output, int channel, std::size_t n, int delaySamples) noexcept;

    SimpleDelay line { capacity };

private:
    // Silence into lines that hold nothing else: writes the zeros the pass would (true), or
    // leaves everything as it is (false) when a line holds anything else.
    bool passSilence (const float* const* input, float* const* dry, float* const* main, int channels, std::size_t n,
                      const LookAheadMix& mix) noexcept;
    // The pass itself: the delay, the gain and make-up, and the mix where asked.
    void processDelayed (const float* const* input, float* const* dry, float* const* main, int channels, std::size_t n,
                         int delaySamples, const float* gain, const float* makeUp, const LookAheadMix& mix,
                         bool inputSilent) noexcept;
};

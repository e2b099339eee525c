#pragma once

#include <cstddef>
#include <vector>

namespace vec
{
// A cascade of second-order sections that filters a buffer in place. Each section keeps its last
// two inputs and outputs as memory (direct form I); new taps leave that memory as it is, so a
// filter whose coefficients move while it runs carries on without a restart (and, the memory
// being plain signal values, without the state jumps of the transposed forms). Samples are
// single precision; the arithmetic runs in double, because in single precision the rounding of a
// section whose poles sit close to 1 (a 200 Hz low-pass at 192 kHz) biases its DC gain by 0.1 %.
//
// A one-section cascade runs eight samples at a time: each group of eight outputs is computed from
// the eight inputs and the memory alone (the section's impulse response and its response to its
// memory), so the recursion waits on the memory once per eight samples instead of once per
// sample, and the outputs travel as vectors. The last samples of a call (fewer than eight) step
// one at a time, and so does a short call on taps that have just changed (a swept frequency sets
// new taps on every call; the weights are worked out once taps have held for a call, or for a
// call long enough to pay for them). Every path (one channel, two side by side, two stages in
// series) runs each channel through the same operations, so their results agree bit for bit, and
// with the sample-by-sample recursion within double rounding. Groups and steps differ in their last
// bits (and a resonant section carries that difference in its memory for thousands of samples), so
// every path steps exactly the calls that a cascade run alone steps (stepsCall). The framework's
// IIR filters run the transposed form one sample at a time (its IIRFilter in single precision),
// hence our own.
//
// An infinity or a NaN among the inputs is taken as silence: the recursion would carry it through
// the rest of the call (and a group back to the samples before it in its group), so that one bad
// sample silenced the filter's output for the rest of the block. Every path takes it so where it
// converts its input to double precision anyway, which costs no pass of its own over the buffer.
// The input may be a buffer of its own or the output buffer (in place).
class BiquadCascade
{
public:
    static constexpr int tapsPerSection = 6;  // b0 b1 b2 a0 a1 a2
    static constexpr int delayPerSection = 4; // x[n-1], x[n-2], y[n-1], y[n-2]

    // Allocates; call outside the audio thread.
    explicit BiquadCascade (int numSections = 1);

    int sections() const noexcept { return numSections; }

    // Six taps per section (b0, b1, b2, a0, a1, a2); every tap is divided by its section's a0.
    void setTaps (const float* taps) noexcept;
    // The memory values of each section (delayPerSection of them), section after section.
    void getDelayLine (float* out) const noexcept;
    void setDelayLine (const float* in) noexcept;
    void clear() noexcept;

    // Runs every section over input[0 .. n), the result into output[0 .. n) (which may be input).
    void process (const float* input, float* output, std::size_t n) noexcept;
    void process (float* buffer, std::size_t n) noexcept { process (buffer, buffer, n); }
    // Two cascades (two channels of one filter) over their buffers in the same loop: the
    // processor overlaps the two channels' recursions. The results are those of two process calls.
    static void processPair (BiquadCascade& first, const float* firstInput, float* firstOutput, BiquadCascade& second,
                             const float* secondInput, float* secondOutput, std::size_t n) noexcept;
    static void processPair (BiquadCascade& first, float* firstBuffer, BiquadCascade& second, float* secondBuffer,
                             std::size_t n) noexcept
    {
        processPair (first, firstBuffer, firstBuffer, second, secondBuffer, secondBuffer, n);
    }
    // Two channels through two filters in series (firstStage, then secondStage): processPair
    // with the first stage from the inputs into left and right, then processPair with the second
    // stage in place.
    static void processPairInSeries (BiquadCascade& firstStageLeft, BiquadCascade& firstStageRight,
                                     BiquadCascade& secondStageLeft, BiquadCascade& secondStageRight,
                                     const float* leftInput, const float* rightInput, float* left, float* right,
                                     std::size_t n) noexcept;

    static constexpr int groupLength = 8;

    // What the next call's results depend on besides its input and the taps: the first section's
    // memory and whether the call would run in groups. A one-section cascade whose mark is the
    // same before and after a call on one input maps that input onto itself: the same call again
    // gives the same output and leaves the same mark.
    struct Mark
    {
        double memory[delayPerSection] {};
        bool tapsHeld = false;
        bool weightsCurrent = false;
        // Bit for bit (a NaN in the memory equals itself).
        bool operator== (const Mark& other) const noexcept;
    };
    Mark mark() const noexcept;
    // Sets the first section's memory to inputs of `input` and outputs of `output`.
    void holdAt (double input, double output) noexcept;

    // Section 0 as groups of outputs: the weight of each input and each memory value in output k
    // of a group.
    struct GroupWeights
    {
        alignas (32) double input[groupLength][groupLength] {}; // [input j][output k]
        alignas (32) double x1[groupLength] {};
        alignas (32) double x2[groupLength] {};
        alignas (32) double y1[groupLength] {};
        alignas (32) double y2[groupLength] {};
    };

private:
    friend class BiquadLanes; // runs four one-section cascades as the lanes of one vector

    void updateGroupWeights() noexcept;
    // Whether a call of n samples is stepped one sample at a time rather than run in groups: more
    // than one section, no whole group in the call, or taps that have not held for a call yet on a
    // call too short to pay for new weights.
    bool stepsCall (std::size_t n) const noexcept;
    // Whether a call of n samples runs in groups (not stepsCall; the weights are then made
    // current). Called once per call: the taps count as held from here on.
    bool readyForGroups (std::size_t n) noexcept;
    // One call, in groups or step by step, once that is decided.
    void runAlone (bool inGroups, const float* input, float* output, std::size_t n) noexcept;

    int numSections;
    std::vector<float> lastTaps;      // the taps given last, so that an unchanged set costs nothing
    std::vector<double> coefficients; // b0 b1 b2 a1 a2 per section
    std::vector<double> memory;       // x1 x2 y1 y2 per section
    GroupWeights weights;
    bool tapsHeld = true;       // the taps have been in place for at least one whole call
    bool weightsCurrent = true; // weights match the taps
};
} // namespace vec

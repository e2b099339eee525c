#pragma once

#include <cstddef>
#include <vector>

namespace vec
{
// A cascade of second-order sections in direct form I that filters a buffer in place. Each section
// keeps its last two inputs and outputs as memory; new taps leave that memory as it is, so a filter
// whose coefficients move while it runs carries on without a restart (and, the memory being plain
// signal values, without the state jumps of the transposed forms). Direct form I also has the
// shortest chain from one output to the next, one multiply and one add. Samples are single
// precision; the recursion runs in double, because in single precision the rounding of a section
// whose poles sit close to 1 (a 200 Hz low-pass at 192 kHz) biases its DC gain by 0.1 %.
class BiquadCascade
{
public:
    static constexpr int tapsPerSection = 6; // b0 b1 b2 a0 a1 a2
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

    // Runs every section over buffer[0 .. n) in place.
    void process (float* buffer, std::size_t n) noexcept;
    // The same for a one-section cascade, four samples at a time: each group of four outputs is
    // computed from the four inputs and the memory alone (the section's impulse response and its
    // response to its memory), so the recursion waits on one multiply and two adds per four
    // samples instead of per sample. Equal to process() within double-precision rounding; the
    // memory afterwards is the same plain signal values. Longer cascades take process().
    void processInBlocksOfFour (float* buffer, std::size_t n) noexcept;
    // Runs two cascades of the same length (two channels of one filter) over their buffers in
    // the same loop: each recursion waits on its own previous output, so the processor overlaps
    // the two. The results are those of two separate process calls.
    static void processPair (BiquadCascade& first, float* firstBuffer, BiquadCascade& second, float* secondBuffer,
                             std::size_t n) noexcept;
    // Two channels through two single-section filters in series (firstStage, then secondStage):
    // the result of processPair with firstStage followed by processPair with secondStage. The
    // second stage runs one sample behind the first in the same loop, so the processor overlaps
    // the two stages' recursions as well as the two channels'. Cascades of other lengths take
    // the two passes.
    static void processPairInSeries (BiquadCascade& firstStageLeft, BiquadCascade& firstStageRight,
                                     BiquadCascade& secondStageLeft, BiquadCascade& secondStageRight,
                                     float* left, float* right, std::size_t n) noexcept;

private:
    int numSections;
    std::vector<float> lastTaps;      // the taps given last, so that an unchanged set costs nothing
    std::vector<double> coefficients; // b0 b1 b2 a1 a2 per section
    std::vector<double> memory;       // x1 x2 y1 y2 per section

    // Section 0 as groups of four: outputs 0-1 and 2-3 as lane pairs, per input and per memory value.
    struct FourStep
    {
        double input[4][4] {};  // [input j][output k]
        double memory[4][4] {}; // [x1 x2 y1 y2][output k]
    };
    FourStep fourStep;
    void updateFourStep() noexcept;
};
} // namespace vec

#pragma once

#include "core/platform/BiquadCascade.h"

#include <cstddef>

namespace vec
{
// Two channels through two one-section cascades in series, the four recursions (first stage left
// and right, second stage left and right) as the four lanes of one vector, one sample a step. Each
// lane takes exactly the operations of stepping its cascade alone, in the same order, and the
// second stage's lanes read the first stage's output rounded to single precision as they would
// from the buffer: the outputs and the memory left behind are those of
// BiquadCascade::processPairInSeries on taps that have just changed (the step-by-step path), bit
// for bit. It needs no group weights and sets up nothing but the lanes, so it pays where a call is
// short; the second stage runs a few samples behind the first, so that no step waits on more than
// the recursion's own multiply and subtract.
class BiquadLanes
{
public:
    // Whether the lanes take a call of n samples: every one of the four cascades would step it one
    // sample at a time on its own (a call shorter than a group, or a short call on taps that have
    // just changed in all four, as a swept pair of filters sets them), so the lanes give its bits
    // and save the set-up of four recursions run one after another.
    static bool takes (const BiquadCascade& firstStageLeft, const BiquadCascade& firstStageRight,
                       const BiquadCascade& secondStageLeft, const BiquadCascade& secondStageRight,
                       std::size_t n) noexcept;
    // The first stage reads the inputs (which may be left and right themselves), the results go
    // into left and right. Cascades of more than one section run through
    // BiquadCascade::processPairInSeries instead.
    static void processPairInSeries (BiquadCascade& firstStageLeft, BiquadCascade& firstStageRight,
                                     BiquadCascade& secondStageLeft, BiquadCascade& secondStageRight,
                                     const float* leftInput, const float* rightInput, float* left, float* right,
                                     std::size_t n) noexcept;
    static void processPairInSeries (BiquadCascade& firstStageLeft, BiquadCascade& firstStageRight,
                                     BiquadCascade& secondStageLeft, BiquadCascade& secondStageRight, float* left,
                                     float* right, std::size_t n) noexcept
    {
        processPairInSeries (firstStageLeft, firstStageRight, secondStageLeft, secondStageRight, left, right, left,
                             right, n);
    }
};
} // namespace vec

#include "core/platform/BiquadLanes.h"

#include "core/platform/InlineIntoClones.h"
#include "core/platform/ProcessorLevel.h"
#include "core/platform/VectorOps.h"

#include <algorithm>
#include <limits>

// The lanes travel as vectors of four doubles (one AVX register, or two SSE2 registers); they never
// cross a call boundary, so the vector ABI note does not concern us.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace vec
{
namespace
{
typedef double Quad __attribute__ ((vector_size (32)));
typedef long long Lanes __attribute__ ((vector_size (32)));
typedef float Floats __attribute__ ((vector_size (16)));
typedef double Pair __attribute__ ((vector_size (16)));

// How many samples the second stage runs behind the first: its input is the first stage's output
// rounded to single precision and back, and that takes several steps of the recursion.
constexpr std::size_t lag = 5;
// Steps whose inputs and outputs are gathered at a time.
constexpr std::size_t stretchLength = 64;

// Coefficients and memory of the four cascades, one cascade a lane; the first stage's last outputs
// (rounded), oldest first, until the second stage takes them.
struct FourLanes
{
    Quad b0, b1, b2, a1, a2;
    Quad x1, x2, y1, y2;
    Pair held[lag];
};

// Lanes 0 and 1 from a where the first stage is live (else from b), lanes 2 and 3 from a where the
// second stage is.
template <bool firstLive, bool secondLive>
OSTREL_INLINE_INTO_CLONES Quad live (Quad a, Quad b) noexcept
{
    return __builtin_shufflevector (a, b, firstLive ? 0 : 4, firstLive ? 1 : 5, secondLive ? 2 : 6, secondLive ? 3 : 7);
}

// One step: the first stage's lanes take the pair of inputs (when live), the second stage's lanes
// the first stage's outputs of lag steps before (when live), each as the step-by-step recursion
// computes it (the operations and their order are those of a single cascade's step); a lane that
// is not live keeps its memory. Returns the four outputs rounded to single precision.
template <bool firstLive, bool secondLive>
OSTREL_INLINE_INTO_CLONES Floats step (FourLanes& s, Pair fresh) noexcept
{
    const Quad x = __builtin_shufflevector (fresh, s.held[0], 0, 1, 2, 3);
    const Quad partial = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a2 * s.y2;
    const Quad y = partial - s.a1 * s.y1;
    s.x2 = live<firstLive, secondLive> (s.x1, s.x2);
    s.x1 = live<firstLive, secondLive> (x, s.x1);
    s.y2 = live<firstLive, secondLive> (s.y1, s.y2);
    s.y1 = live<firstLive, secondLive> (y, s.y1);

    const Floats rounded = __builtin_convertvector(y, Floats);
    const Quad widened = __builtin_convertvector(rounded, Quad);
    for (std::size_t k = 0; k + 1 < lag; ++k)
        s.held[k] = s.held[k + 1];
    s.held[lag - 1] = __builtin_shufflevector (widened, widened, 0, 1);
    return rounded;
}

// Memory that has decayed far below audibility or that a non-finite input poisoned is cleared, as
// the cascade clears its own after every call.
OSTREL_INLINE_INTO_CLONES Quad kept (Quad z) noexcept
{
    const Quad tiny = { 1.0e-30, 1.0e-30, 1.0e-30, 1.0e-30 };
    constexpr double most = std::numeric_limits<double>::max();
    const Quad largest = { most, most, most, most };
    constexpr long long magnitudeBits = std::numeric_limits<long long>::max(); // all but the sign
    const Lanes bits = reinterpret_cast<Lanes> (z);
    const Quad size =
        reinterpret_cast<Quad> (bits & Lanes { magnitudeBits, magnitudeBits, magnitudeBits, magnitudeBits });
    const Lanes keep = (size >= tiny) & (size <= largest);
    return reinterpret_cast<Quad> (bits & keep);
}

// Compiled for processors with AVX-512 (with 32 vector registers nothing spills), for those with
// AVX2 (four doubles a register) and for every other x86-64 (see runLanes below). The library is
// compiled without contracting a multiply and an add into one (see CMakeLists.txt), so every
// product is rounded before it is added, as in the cascade's own step.
OSTREL_INLINE_INTO_CLONES void runLanesWith (const double* const* c, double* const* m, const float* leftInput,
                                             const float* rightInput, float* left, float* right, std::size_t n) noexcept
{
    FourLanes s;
    s.b0 = Quad { c[0][0], c[1][0], c[2][0], c[3][0] };
    s.b1 = Quad { c[0][1], c[1][1], c[2][1], c[3][1] };
    s.b2 = Quad { c[0][2], c[1][2], c[2][2], c[3][2] };
    s.a1 = Quad { c[0][3], c[1][3], c[2][3], c[3][3] };
    s.a2 = Quad { c[0][4], c[1][4], c[2][4], c[3][4] };
    s.x1 = Quad { m[0][0], m[1][0], m[2][0], m[3][0] };
    s.x2 = Quad { m[0][1], m[1][1], m[2][1], m[3][1] };
    s.y1 = Quad { m[0][2], m[1][2], m[2][2], m[3][2] };
    s.y2 = Quad { m[0][3], m[1][3], m[2][3], m[3][3] };

    for (auto& h : s.held)
        h = Pair {};
    // The first stage alone, then both, then the second stage alone; when the call is shorter
    // than the lag, neither runs while the first stage's last outputs move up to the second.
    std::size_t t = 0;
    for (; t < std::min (n, lag); ++t)
        step<true, false> (s, Pair { finiteOrZero (leftInput[t]), finiteOrZero (rightInput[t]) });
    for (; t < lag; ++t)
        step<false, false> (s, Pair {});
    // While both run, the inputs are gathered and the outputs spread a stretch at a time, so that
    // a step loads one pair and stores one vector.
    while (t < n)
    {
        const std::size_t k = std::min (stretchLength, n - t);
        alignas (16) Pair inputs[stretchLength];
        alignas (16) Floats outputs[stretchLength];
        for (std::size_t i = 0; i < k; ++i)
            inputs[i] = Pair { finiteOrZero (leftInput[t + i]), finiteOrZero (rightInput[t + i]) };
        for (std::size_t i = 0; i < k; ++i)
            outputs[i] = step<true, true> (s, inputs[i]);
        for (std::size_t i = 0; i < k; ++i)
        {
            left[t + i - lag] = outputs[i][2];
            right[t + i - lag] = outputs[i][3];
        }
        t += k;
    }
    for (; t < n + lag; ++t)
    {
        const Floats y = step<false, true> (s, Pair {});
        left[t - lag] = y[2];
        right[t - lag] = y[3];
    }

    const Quad x1 = kept (s.x1), x2 = kept (s.x2), y1 = kept (s.y1), y2 = kept (s.y2);
    for (int k = 0; k < 4; ++k)
    {
        m[k][0] = x1[k];
        m[k][1] = x2[k];
        m[k][2] = y1[k];
        m[k][3] = y2[k];
    }
}

void runLanesPlain (const double* const* c, double* const* m, const float* leftInput, const float* rightInput,
                    float* left, float* right, std::size_t n) noexcept
{
    runLanesWith (c, m, leftInput, rightInput, left, right, n);
}

OSTREL_FOR_AVX2 void runLanesWide (const double* const* c, double* const* m, const float* leftInput,
                                   const float* rightInput, float* left, float* right, std::size_t n) noexcept
{
    runLanesWith (c, m, leftInput, rightInput, left, right, n);
}

OSTREL_FOR_AVX512 void runLanesWidest (const double* const* c, double* const* m, const float* leftInput,
                                       const float* rightInput, float* left, float* right, std::size_t n) noexcept
{
    runLanesWith (c, m, leftInput, rightInput, left, right, n);
}

void runLanes (const double* const* c, double* const* m, const float* leftInput, const float* rightInput, float* left,
               float* right, std::size_t n) noexcept
{
    if (processorLevel::atLeast (processorLevel::avx512))
        runLanesWidest (c, m, leftInput, rightInput, left, right, n);
    else if (processorLevel::atLeast (processorLevel::avx2))
        runLanesWide (c, m, leftInput, rightInput, left, right, n);
    else
        runLanesPlain (c, m, leftInput, rightInput, left, right, n);
}
} // namespace

bool BiquadLanes::takes (const BiquadCascade& firstStageLeft, const BiquadCascade& firstStageRight,
                         const BiquadCascade& secondStageLeft, const BiquadCascade& secondStageRight,
                         std::size_t n) noexcept
{
    // The lanes step every cascade, so they may run a call only where each cascade alone would
    // step it too: groups give other last bits, and a cascade with held taps in a call whose
    // other cascades have new ones (one filter swept, the other still) runs in groups.
    return firstStageLeft.stepsCall (n) && firstStageRight.stepsCall (n) && secondStageLeft.stepsCall (n)
           && secondStageRight.stepsCall (n);
}

void BiquadLanes::processPairInSeries (BiquadCascade& firstStageLeft, BiquadCascade& firstStageRight,
                                       BiquadCascade& secondStageLeft, BiquadCascade& secondStageRight,
                                       const float* leftInput, const float* rightInput, float* left, float* right,
                                       std::size_t n) noexcept
{
    BiquadCascade* const cascades[4] = { &firstStageLeft, &firstStageRight, &secondStageLeft, &secondStageRight };
    for (auto* cascade : cascades)
    {
        if (cascade->numSections != 1)
        {
            BiquadCascade::processPairInSeries (firstStageLeft, firstStageRight, secondStageLeft, secondStageRight,
                                                leftInput, rightInput, left, right, n);
            return;
        }
    }

    const double* coefficients[4];
    double* memory[4];
    for (int k = 0; k < 4; ++k)
    {
        coefficients[k] = cascades[k]->coefficients.data();
        memory[k] = cascades[k]->memory.data();
        // The taps have now held for a call, as a call through the cascade itself would record:
        // a later long call works its weights out at once.
        cascades[k]->tapsHeld = true;
    }
    runLanes (coefficients, memory, leftInput, rightInput, left, right, n);
}
} // namespace vec

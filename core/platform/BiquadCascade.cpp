#include "core/platform/BiquadCascade.h"

#include "core/platform/InlineIntoClones.h"
#include "core/platform/ProcessorLevel.h"
#include "core/platform/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
#include <immintrin.h>
#endif

namespace vec
{
namespace
{
inline double keep (double z) noexcept
{
    constexpr double tiny = 1.0e-30;
    return std::isfinite (z) && std::fabs (z) >= tiny ? z : 0.0f;
}

// Memory that has decayed far below audibility is cleared, so that a silent input never leaves the
// filter computing on denormal numbers; memory that went non-finite (finite inputs near the top of
// the float range can overflow a resonant section) is cleared too, so that it cannot silence the
// filter for good. The input alone drives the memory back up.
inline void keepMemory (double* m) noexcept
{
    for (int i = 0; i < 4; ++i)
        m[i] = keep (m[i]);
}

// One section over input[0 .. n) into output[0 .. n) (the same buffer or another); c holds b0 b1
// b2 a1 a2, m the memory x1 x2 y1 y2.
void runSection (const double* c, double* m, const float* input, float* output, std::size_t n) noexcept
{
    const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    double x1 = m[0], x2 = m[1], y1 = m[2], y2 = m[3];

    for (std::size_t i = 0; i < n; ++i)
    {
        const double x = finiteOrZero (input[i]);
        // Everything but the last output's term first, so that the recursion waits on one
        // multiply and one add per sample.
        const double partial = b0 * x + b1 * x1 + b2 * x2 - a2 * y2;
        const double y = partial - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        output[i] = static_cast<float> (y);
    }

    m[0] = x1;
    m[1] = x2;
    m[2] = y1;
    m[3] = y2;
    keepMemory (m);
}

// The samples a call's groups left (fewer than a group), one at a time. When the groups took every
// sample, they settled the memory themselves as they stored it.
inline void finish (const double* c, double* m, const float* input, float* output, std::size_t n) noexcept
{
    if (n > 0)
        runSection (c, m, input, output, n);
}
} // namespace

BiquadCascade::BiquadCascade (int sectionCount)
    : numSections (sectionCount > 0 ? sectionCount : 1),
      // NaN compares unequal to every tap: the first set is always taken.
      lastTaps (static_cast<std::size_t> (numSections) * tapsPerSection, std::numeric_limits<float>::quiet_NaN()),
      coefficients (static_cast<std::size_t> (numSections) * 5, 0.0),
      memory (static_cast<std::size_t> (numSections) * delayPerSection, 0.0)
{
    // A cascade that was never given taps passes the signal through.
    for (int s = 0; s < numSections; ++s)
        coefficients[static_cast<std::size_t> (s) * 5] = 1.0f;
    updateGroupWeights();
    weightsCurrent = true;
}

void BiquadCascade::setTaps (const float* taps) noexcept
{
    // Filters set their taps before every stretch; the divisions are done only for new ones.
    bool same = true;
    for (std::size_t i = 0; i < lastTaps.size(); ++i)
        same = same && lastTaps[i] == taps[i];
    if (same)
        return;
    for (std::size_t i = 0; i < lastTaps.size(); ++i)
        lastTaps[i] = taps[i];

    for (int s = 0; s < numSections; ++s)
    {
        const float* t = taps + s * tapsPerSection;
        const double a0 = t[3] != 0.0f ? static_cast<double> (t[3]) : 1.0;
        double* c = coefficients.data() + s * 5;
        c[0] = t[0] / a0;
        c[1] = t[1] / a0;
        c[2] = t[2] / a0;
        c[3] = t[4] / a0;
        c[4] = t[5] / a0;
    }
    // The group weights cost about as much as a hundred samples stepped one at a time: short
    // calls on taps that move on every call (a swept frequency at a small block size) are run
    // step by step, and the weights are worked out once a set of taps has held for a whole call
    // or a call is long enough to pay for them.
    tapsHeld = false;
    weightsCurrent = false;
}

bool BiquadCascade::stepsCall (std::size_t n) const noexcept
{
    constexpr std::size_t longCall = 128;
    return numSections != 1 || n < groupLength || (! tapsHeld && n < longCall);
}

bool BiquadCascade::readyForGroups (std::size_t n) noexcept
{
    const bool steps = stepsCall (n);
    tapsHeld = true;
    if (steps)
        return false;
    if (! weightsCurrent)
    {
        updateGroupWeights();
        weightsCurrent = true;
    }
    return true;
}

namespace
{
// Output k of a group is linear in the group's inputs and the memory before it: running the
// section (coefficients c: b0 b1 b2 a1 a2) from each unit input and each unit memory value gives
// the weights.
void groupWeights (const double* c, BiquadCascade::GroupWeights& w) noexcept
{
    constexpr int G = BiquadCascade::groupLength;
    const auto run = [c] (const double (&u)[G], double x1, double x2, double y1, double y2, double* out)
    {
        for (int k = 0; k < G; ++k)
        {
            const double y = c[0] * u[k] + c[1] * x1 + c[2] * x2 - c[4] * y2 - c[3] * y1;
            x2 = x1;
            x1 = u[k];
            y2 = y1;
            y1 = y;
            out[k] = y;
        }
    };
    for (int j = 0; j < G; ++j)
    {
        double u[G] {};
        u[j] = 1.0;
        run (u, 0.0, 0.0, 0.0, 0.0, w.input[j]);
    }
    const double none[G] {};
    run (none, 1.0, 0.0, 0.0, 0.0, w.x1);
    run (none, 0.0, 1.0, 0.0, 0.0, w.x2);
    run (none, 0.0, 0.0, 1.0, 0.0, w.y1);
    run (none, 0.0, 0.0, 0.0, 1.0, w.y2);
}
} // namespace

void BiquadCascade::updateGroupWeights() noexcept
{
    groupWeights (coefficients.data(), weights);
}

void BiquadCascade::getDelayLine (float* out) const noexcept
{
    for (std::size_t i = 0; i < memory.size(); ++i)
        out[i] = static_cast<float> (memory[i]);
}

void BiquadCascade::setDelayLine (const float* in) noexcept
{
    for (std::size_t i = 0; i < memory.size(); ++i)
        memory[i] = in[i];
}

void BiquadCascade::clear() noexcept
{
    for (auto& m : memory)
        m = 0.0;
}

// The group kernel works on vectors of four doubles (GCC and Clang vector extensions: one AVX
// register where the processor has AVX, two SSE2 registers otherwise). They never cross a call
// boundary, so the vector ABI note does not concern us (GCC gives it when the file is finished,
// hence no pop).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
typedef double Quad __attribute__ ((vector_size (32)));
typedef long long Lanes __attribute__ ((vector_size (32)));
typedef float Floats __attribute__ ((vector_size (16)));

inline Quad load4 (const double* p) noexcept
{
    return Quad { p[0], p[1], p[2], p[3] };
}

inline Quad spread (double v) noexcept
{
    return Quad { v, v, v, v };
}

// One channel of a one-section cascade, eight samples a group: outputs 0-3 and 4-7 as two vectors,
// both from the group's inputs and the memory before the group.
struct GroupChannel
{
    GroupChannel (const BiquadCascade::GroupWeights& w, double* m) noexcept
        : weights (w),
          memory (m),
          x1 (m[0]),
          x2 (m[1]),
          y1 (spread (m[2])),
          y2 (spread (m[3]))
    {
        carry();
    }

    // The part of the next group's outputs that comes from its two older inputs, known as soon
    // as this group's inputs are: one value carried instead of two.
    inline void carry() noexcept
    {
        const Quad a = spread (x1), b = spread (x2);
        fromMemoryLow = load4 (weights.x1) * a + load4 (weights.x2) * b;
        fromMemoryHigh = load4 (weights.x1 + 4) * a + load4 (weights.x2 + 4) * b;
    }

    // Eight samples: u holds them in double precision, out takes the results. Each input is read
    // into every lane straight from memory (a load, not a shuffle); the recursion only waits on
    // y1 and y2, once per group.
    inline void group (const double* u, float* out) noexcept
    {
        const auto& w = weights;
        Quad low = fromMemoryLow, high = fromMemoryHigh;
        for (int j = 0; j < 4; ++j)
        {
            const Quad v = spread (u[j]);
            low += load4 (w.input[j]) * v;
            high += load4 (w.input[j] + 4) * v;
        }
        for (int j = 4; j < 8; ++j)
            high += load4 (w.input[j] + 4) * spread (u[j]);
        low = low + load4 (w.y2) * y2 + load4 (w.y1) * y1;
        high = high + load4 (w.y2 + 4) * y2 + load4 (w.y1 + 4) * y1;
        const Floats first = __builtin_convertvector(low, Floats), second = __builtin_convertvector(high, Floats);
        std::memcpy (out, &first, sizeof (first));
        std::memcpy (out + 4, &second, sizeof (second));
        x1 = u[7];
        x2 = u[6];
        carry();
        // The last two outputs, spread over the lanes by one permute each.
#if defined(__clang__) // (the sanitizer build; clang has only the other spelling)
        y1 = __builtin_shufflevector (high, high, 3, 3, 3, 3);
        y2 = __builtin_shufflevector (high, high, 2, 2, 2, 2);
#else
        y1 = __builtin_shuffle (high, Lanes { 3, 3, 3, 3 });
        y2 = __builtin_shuffle (high, Lanes { 2, 2, 2, 2 });
#endif
    }

    // last: the groups took the call's last sample, so the memory is settled as it is stored
    // (stored and then read back in another width, it would wait on the store).
    inline void store (bool last) const noexcept
    {
        const double values[4] = { x1, x2, y1[0], y2[0] };
        for (int i = 0; i < 4; ++i)
            memory[i] = last ? keep (values[i]) : values[i];
    }

    const BiquadCascade::GroupWeights& weights;
    double* memory;
    double x1, x2;                      // the last two inputs
    Quad fromMemoryLow, fromMemoryHigh; // their part in the next group's outputs
    Quad y1, y2;                        // the last two outputs, each in every lane
};

// A stretch of samples in double precision, for the groups to read their inputs from.
constexpr std::size_t chunkLength = 64;
constexpr std::size_t groupLength = BiquadCascade::groupLength;
static_assert (chunkLength % groupLength == 0, "whole groups per chunk");

struct alignas (32) Chunk
{
    double samples[chunkLength];

    // The whole groups of in[0 .. n), n at most chunkLength; returns how many samples that is.
    inline std::size_t take (const float* in, std::size_t n) noexcept
    {
        const std::size_t whole = n - n % groupLength;
        for (std::size_t i = 0; i < whole; ++i)
            samples[i] = finiteOrZero (in[i]);
        return whole;
    }
};

// The four-wide group loops, compiled twice: for processors with AVX2 and FMA (x86-64-v3) and for
// every other x86-64; the processor level picks one (processors with AVX-512 take the eight-wide
// loops further down instead). They call nothing, so they return with the upper halves of the
// vector registers cleared, as the SSE code after them needs for speed. Both return how many
// samples they took (a whole number of groups).
#define OSTREL_OCTETS OSTREL_LEVELS

// The loops over the groups, for either kind of channel. They are inlined into the functions
// below, each compiled for its processors (hence a forced inline: GCC inlines across such targets
// only then).
template <typename Channel>
OSTREL_INLINE_INTO_CLONES std::size_t groupsWith (const BiquadCascade::GroupWeights& w, double* m, const float* input,
                                                  float* output, std::size_t n) noexcept
{
    Channel channel (w, m);
    Chunk chunk;
    std::size_t done = 0;
    for (std::size_t p = 0; p < n; p += chunkLength)
    {
        const std::size_t k = chunk.take (input + p, std::min (chunkLength, n - p));
        for (std::size_t i = 0; i < k; i += groupLength)
            channel.group (chunk.samples + i, output + p + i);
        done += k;
    }
    channel.store (done == n);
    return done;
}

template <typename Channel>
OSTREL_INLINE_INTO_CLONES std::size_t groupsOfPairWith (const BiquadCascade::GroupWeights& w0, double* m0,
                                                        const float* in0, float* out0,
                                                        const BiquadCascade::GroupWeights& w1, double* m1,
                                                        const float* in1, float* out1, std::size_t n) noexcept
{
    // Two independent recursions in one loop: while one waits on its memory, the other computes.
    Channel first (w0, m0), second (w1, m1);
    Chunk chunk0, chunk1;
    std::size_t done = 0;
    for (std::size_t p = 0; p < n; p += chunkLength)
    {
        const std::size_t length = std::min (chunkLength, n - p);
        const std::size_t k = chunk0.take (in0 + p, length);
        chunk1.take (in1 + p, length);
        for (std::size_t i = 0; i < k; i += groupLength)
        {
            first.group (chunk0.samples + i, out0 + p + i);
            second.group (chunk1.samples + i, out1 + p + i);
        }
        done += k;
    }
    first.store (done == n);
    second.store (done == n);
    return done;
}

std::size_t groupsInQuadsPlain (const BiquadCascade::GroupWeights& w, double* m, const float* input, float* output,
                                std::size_t n) noexcept
{
    return groupsWith<GroupChannel> (w, m, input, output, n);
}

OSTREL_FOR_AVX2_FMA std::size_t groupsInQuadsFused (const BiquadCascade::GroupWeights& w, double* m, const float* input,
                                                    float* output, std::size_t n) noexcept
{
    return groupsWith<GroupChannel> (w, m, input, output, n);
}

std::size_t groupsInQuads (const BiquadCascade::GroupWeights& w, double* m, const float* input, float* output,
                           std::size_t n) noexcept
{
    return processorLevel::atLeast (processorLevel::avx2Fma) ? groupsInQuadsFused (w, m, input, output, n)
                                                             : groupsInQuadsPlain (w, m, input, output, n);
}

std::size_t groupsOfPairInQuadsPlain (const BiquadCascade::GroupWeights& w0, double* m0, const float* in0, float* out0,
                                      const BiquadCascade::GroupWeights& w1, double* m1, const float* in1, float* out1,
                                      std::size_t n) noexcept
{
    return groupsOfPairWith<GroupChannel> (w0, m0, in0, out0, w1, m1, in1, out1, n);
}

OSTREL_FOR_AVX2_FMA std::size_t groupsOfPairInQuadsFused (const BiquadCascade::GroupWeights& w0, double* m0,
                                                          const float* in0, float* out0,
                                                          const BiquadCascade::GroupWeights& w1, double* m1,
                                                          const float* in1, float* out1, std::size_t n) noexcept
{
    return groupsOfPairWith<GroupChannel> (w0, m0, in0, out0, w1, m1, in1, out1, n);
}

std::size_t groupsOfPairInQuads (const BiquadCascade::GroupWeights& w0, double* m0, const float* in0, float* out0,
                                 const BiquadCascade::GroupWeights& w1, double* m1, const float* in1, float* out1,
                                 std::size_t n) noexcept
{
    return processorLevel::atLeast (processorLevel::avx2Fma)
               ? groupsOfPairInQuadsFused (w0, m0, in0, out0, w1, m1, in1, out1, n)
               : groupsOfPairInQuadsPlain (w0, m0, in0, out0, w1, m1, in1, out1, n);
}

#if OSTREL_OCTETS
// Where the processor has AVX-512 (x86-64-v4), a group's eight outputs are one vector of eight
// doubles: half the multiply-adds of the four-wide loop above, and with 32 vector registers every
// weight of both channels stays in a register. Each lane takes the same multiply-adds in the same
// order as in the four-wide loop with FMA (the memory terms, inputs 0 to 7, then y2 and y1);
// inputs 4 to 7 leave outputs 0 to 3 untouched (a masked multiply-add, not a multiply by a zero
// weight, which a non-finite input would turn into NaN). So the choice between the two never
// changes a result.
#define OSTREL_OCTET_TARGET OSTREL_FOR_AVX512
typedef long long Lanes8 __attribute__ ((vector_size (64)));
typedef float Floats8 __attribute__ ((vector_size (32)));
constexpr int octet = BiquadCascade::groupLength;

struct OctetChannel
{
    OSTREL_OCTET_TARGET OctetChannel (const BiquadCascade::GroupWeights& w, double* m) noexcept
        : memory (m),
          weights (w),
          x1 (m[0]),
          x2 (m[1]),
          y1 (_mm512_set1_pd (m[2])),
          y2 (_mm512_set1_pd (m[3]))
    {
        // Unrolled before the weights are placed, so that they go straight into registers (as an
        // array walked by a loop they were copied through the stack first, on every call).
#pragma GCC unroll 8
        for (int j = 0; j < octet; ++j)
            input[j] = _mm512_loadu_pd (w.input[j]);
        y1Weights = _mm512_loadu_pd (w.y1);
        y2Weights = _mm512_loadu_pd (w.y2);
        carry();
    }

    OSTREL_OCTET_TARGET inline void carry() noexcept
    {
        fromMemory = _mm512_fmadd_pd (_mm512_loadu_pd (weights.x1), _mm512_set1_pd (x1),
                                      _mm512_mul_pd (_mm512_loadu_pd (weights.x2), _mm512_set1_pd (x2)));
    }

    OSTREL_OCTET_TARGET inline void group (const double* u, float* out) noexcept
    {
        constexpr __mmask8 laterOutputs = 0xf0;
        __m512d sum = fromMemory;
        for (int j = 0; j < octet / 2; ++j)
            sum = _mm512_fmadd_pd (input[j], _mm512_set1_pd (u[j]), sum);
        for (int j = octet / 2; j < octet; ++j)
            sum = _mm512_mask3_fmadd_pd (input[j], _mm512_set1_pd (u[j]), sum, laterOutputs);
        sum = _mm512_fmadd_pd (y2Weights, y2, sum);
        sum = _mm512_fmadd_pd (y1Weights, y1, sum);
        const Floats8 rounded = __builtin_convertvector(sum, Floats8);
        std::memcpy (out, &rounded, sizeof (rounded));
        x1 = u[7];
        x2 = u[6];
        carry();
        y1 = __builtin_shuffle (sum, Lanes8 { 7, 7, 7, 7, 7, 7, 7, 7 });
        y2 = __builtin_shuffle (sum, Lanes8 { 6, 6, 6, 6, 6, 6, 6, 6 });
    }

    OSTREL_OCTET_TARGET inline void store (bool last) const noexcept
    {
        const double values[4] = { x1, x2, _mm512_cvtsd_f64 (y1), _mm512_cvtsd_f64 (y2) };
        for (int i = 0; i < 4; ++i)
            memory[i] = last ? keep (values[i]) : values[i];
    }

    double* memory;
    const BiquadCascade::GroupWeights& weights; // the memory terms' weights, read as needed
    double x1, x2;
    __m512d y1, y2;
    __m512d input[octet];
    __m512d y1Weights, y2Weights;
    __m512d fromMemory;
};

OSTREL_OCTET_TARGET std::size_t groupsInOctets (const BiquadCascade::GroupWeights& w, double* m, const float* input,
                                                float* output, std::size_t n) noexcept
{
    return groupsWith<OctetChannel> (w, m, input, output, n);
}

OSTREL_OCTET_TARGET std::size_t groupsOfPairInOctets (const BiquadCascade::GroupWeights& w0, double* m0,
                                                      const float* in0, float* out0,
                                                      const BiquadCascade::GroupWeights& w1, double* m1,
                                                      const float* in1, float* out1, std::size_t n) noexcept
{
    return groupsOfPairWith<OctetChannel> (w0, m0, in0, out0, w1, m1, in1, out1, n);
}

#endif

std::size_t groups (const BiquadCascade::GroupWeights& w, double* m, const float* input, float* output,
                    std::size_t n) noexcept
{
#if OSTREL_OCTETS
    if (processorLevel::atLeast (processorLevel::avx512))
        return groupsInOctets (w, m, input, output, n);
#endif
    return groupsInQuads (w, m, input, output, n);
}

std::size_t groupsOfPair (const BiquadCascade::GroupWeights& w0, double* m0, const float* in0, float* out0,
                          const BiquadCascade::GroupWeights& w1, double* m1, const float* in1, float* out1,
                          std::size_t n) noexcept
{
#if OSTREL_OCTETS
    if (processorLevel::atLeast (processorLevel::avx512))
        return groupsOfPairInOctets (w0, m0, in0, out0, w1, m1, in1, out1, n);
#endif
    return groupsOfPairInQuads (w0, m0, in0, out0, w1, m1, in1, out1, n);
}
} // namespace

void BiquadCascade::process (const float* input, float* output, std::size_t n) noexcept
{
    runAlone (readyForGroups (n), input, output, n);
}

bool BiquadCascade::Mark::operator== (const Mark& other) const noexcept
{
    return std::memcmp (memory, other.memory, sizeof (memory)) == 0 && tapsHeld == other.tapsHeld
           && weightsCurrent == other.weightsCurrent;
}

BiquadCascade::Mark BiquadCascade::mark() const noexcept
{
    Mark m;
    std::copy_n (memory.data(), delayPerSection, m.memory);
    m.tapsHeld = tapsHeld;
    m.weightsCurrent = weightsCurrent;
    return m;
}

void BiquadCascade::holdAt (double input, double output) noexcept
{
    memory[0] = input;
    memory[1] = input;
    memory[2] = output;
    memory[3] = output;
}

void BiquadCascade::runAlone (bool inGroups, const float* input, float* output, std::size_t n) noexcept
{
    if (inGroups)
    {
        const std::size_t done = groups (weights, memory.data(), input, output, n);
        // The last samples of the call (fewer than a group) one at a time.
        finish (coefficients.data(), memory.data(), input + done, output + done, n - done);
        return;
    }
    // The first section reads the input; the others follow it in the output.
    for (int s = 0; s < numSections; ++s)
        runSection (coefficients.data() + s * 5, memory.data() + static_cast<std::size_t> (s) * delayPerSection,
                    s == 0 ? input : output, output, n);
}

void BiquadCascade::processPair (BiquadCascade& first, const float* firstInput, float* firstOutput,
                                 BiquadCascade& second, const float* secondInput, float* secondOutput,
                                 std::size_t n) noexcept
{
    // Each channel decides for itself (the same way as process() would); both in groups share
    // one loop.
    const bool firstInGroups = first.readyForGroups (n);
    const bool secondInGroups = second.readyForGroups (n);
    if (! firstInGroups || ! secondInGroups)
    {
        first.runAlone (firstInGroups, firstInput, firstOutput, n);
        second.runAlone (secondInGroups, secondInput, secondOutput, n);
        return;
    }
    const std::size_t done = groupsOfPair (first.weights, first.memory.data(), firstInput, firstOutput, second.weights,
                                           second.memory.data(), secondInput, secondOutput, n);
    finish (first.coefficients.data(), first.memory.data(), firstInput + done, firstOutput + done, n - done);
    finish (second.coefficients.data(), second.memory.data(), secondInput + done, secondOutput + done, n - done);
}

void BiquadCascade::processPairInSeries (BiquadCascade& firstStageLeft, BiquadCascade& firstStageRight,
                                         BiquadCascade& secondStageLeft, BiquadCascade& secondStageRight,
                                         const float* leftInput, const float* rightInput, float* left, float* right,
                                         std::size_t n) noexcept
{
    // Each stage's two recursions overlap in its own loop; the second stage reads the first's
    // output from the buffers, rounded to single precision as any stage's input is. (One loop
    // over all four recursions holds more than the processor's registers and runs slower: with
    // the eight-wide groups too, where it took half as long again at 32 samples and more, the
    // second stage's inputs taken from vectors or from the buffer just stored.)
    processPair (firstStageLeft, leftInput, left, firstStageRight, rightInput, right, n);
    processPair (secondStageLeft, left, left, secondStageRight, right, right, n);
}
} // namespace vec

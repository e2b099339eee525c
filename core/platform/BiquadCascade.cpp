#include "core/platform/BiquadCascade.h"

#include <cmath>
#include <limits>

namespace vec
{
namespace
{
inline double keep (double z) noexcept
{
    constexpr double tiny = 1.0e-30;
    return std::isfinite (z) && std::fabs (z) >= tiny ? z : 0.0f;
}

// One section over buffer[0 .. n) in place; c holds b0 b1 b2 a1 a2, m the memory x1 x2 y1 y2.
void runSection (const double* c, double* m, float* buffer, std::size_t n) noexcept
{
    const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    double x1 = m[0], x2 = m[1], y1 = m[2], y2 = m[3];

    for (std::size_t i = 0; i < n; ++i)
    {
        const double x = buffer[i];
        // Everything but the last output's term first, so that the recursion waits on one
        // multiply and one add per sample.
        const double partial = b0 * x + b1 * x1 + b2 * x2 - a2 * y2;
        const double y = partial - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        buffer[i] = static_cast<float> (y);
    }

    // Memory that has decayed far below audibility is cleared, so that a silent input never
    // leaves the filter computing on denormal numbers; memory that a non-finite input
    // poisoned is cleared too, so one bad sample cannot silence the filter for good. The
    // input alone drives the memory back up.
    m[0] = keep (x1);
    m[1] = keep (x2);
    m[2] = keep (y1);
    m[3] = keep (y2);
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
    updateFourStep();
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
    updateFourStep();
}

void BiquadCascade::updateFourStep() noexcept
{
    // Output k of a group is linear in the group's inputs and the memory before it: running the
    // section from each unit input (and each unit memory value) gives the weights.
    const double* c = coefficients.data();
    const auto run = [c] (const double (&u)[4], double x1, double x2, double y1, double y2, double (&out)[4])
    {
        for (int k = 0; k < 4; ++k)
        {
            const double y = c[0] * u[k] + c[1] * x1 + c[2] * x2 - c[4] * y2 - c[3] * y1;
            x2 = x1;
            x1 = u[k];
            y2 = y1;
            y1 = y;
            out[k] = y;
        }
    };
    for (int j = 0; j < 4; ++j)
    {
        double u[4] {};
        u[j] = 1.0;
        run (u, 0.0, 0.0, 0.0, 0.0, fourStep.input[j]);
    }
    const double none[4] {};
    run (none, 1.0, 0.0, 0.0, 0.0, fourStep.memory[0]);
    run (none, 0.0, 1.0, 0.0, 0.0, fourStep.memory[1]);
    run (none, 0.0, 0.0, 1.0, 0.0, fourStep.memory[2]);
    run (none, 0.0, 0.0, 0.0, 1.0, fourStep.memory[3]);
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

namespace
{
typedef double Lanes __attribute__ ((vector_size (16)));
}

void BiquadCascade::processInBlocksOfFour (float* buffer, std::size_t n) noexcept
{
    if (numSections != 1 || n < 4)
    {
        process (buffer, n);
        return;
    }

    const auto pair = [] (const double (&w)[4], int first) { return Lanes { w[first], w[first + 1] }; };
    const FourStep& f = fourStep;
    const Lanes in01[2] = { pair (f.input[0], 0), pair (f.input[1], 0) };
    const Lanes in23[4] = { pair (f.input[0], 2), pair (f.input[1], 2), pair (f.input[2], 2), pair (f.input[3], 2) };
    const Lanes x1w01 = pair (f.memory[0], 0), x2w01 = pair (f.memory[1], 0);
    const Lanes y1w01 = pair (f.memory[2], 0), y2w01 = pair (f.memory[3], 0);
    const Lanes x1w23 = pair (f.memory[0], 2), x2w23 = pair (f.memory[1], 2);
    const Lanes y1w23 = pair (f.memory[2], 2), y2w23 = pair (f.memory[3], 2);

    double x1 = memory[0], x2 = memory[1], y1 = memory[2], y2 = memory[3];
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const double u0 = buffer[i], u1 = buffer[i + 1], u2 = buffer[i + 2], u3 = buffer[i + 3];
        // The inputs' and the older memory's part first: the recursion only waits on y1 and y2.
        const Lanes from01 = in01[0] * u0 + in01[1] * u1 + x1w01 * x1 + x2w01 * x2;
        const Lanes from23 = in23[0] * u0 + in23[1] * u1 + in23[2] * u2 + in23[3] * u3 + x1w23 * x1 + x2w23 * x2;
        const Lanes out01 = from01 + (y1w01 * y1 + y2w01 * y2);
        const Lanes out23 = from23 + (y1w23 * y1 + y2w23 * y2);
        buffer[i] = static_cast<float> (out01[0]);
        buffer[i + 1] = static_cast<float> (out01[1]);
        buffer[i + 2] = static_cast<float> (out23[0]);
        buffer[i + 3] = static_cast<float> (out23[1]);
        x1 = u3;
        x2 = u2;
        y1 = out23[1];
        y2 = out23[0];
    }
    memory[0] = x1;
    memory[1] = x2;
    memory[2] = y1;
    memory[3] = y2;
    // The last few samples step one at a time (runSection also clears decayed memory).
    runSection (coefficients.data(), memory.data(), buffer + i, n - i);
}

void BiquadCascade::process (float* buffer, std::size_t n) noexcept
{
    for (int s = 0; s < numSections; ++s)
    {
        const double* c = coefficients.data() + s * 5;
        double* m = memory.data() + static_cast<std::size_t> (s) * delayPerSection;
        runSection (c, m, buffer, n);
    }
}

namespace
{
typedef double Pair __attribute__ ((vector_size (16)));

// One section of two channels: the coefficients and memory as lane pairs.
struct PairSection
{
    PairSection (const double* c0, const double* c1, const double* m0, const double* m1) noexcept
        : b0 { c0[0], c1[0] }, b1 { c0[1], c1[1] }, b2 { c0[2], c1[2] }, a1 { c0[3], c1[3] }, a2 { c0[4], c1[4] },
          x1 { m0[0], m1[0] }, x2 { m0[1], m1[1] }, y1 { m0[2], m1[2] }, y2 { m0[3], m1[3] }
    {
    }

    Pair step (Pair x) noexcept
    {
        const Pair partial = b0 * x + b1 * x1 + b2 * x2 - a2 * y2;
        const Pair y = partial - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void store (double* m0, double* m1) const noexcept
    {
        m0[0] = keep (x1[0]);
        m0[1] = keep (x2[0]);
        m0[2] = keep (y1[0]);
        m0[3] = keep (y2[0]);
        m1[0] = keep (x1[1]);
        m1[1] = keep (x2[1]);
        m1[2] = keep (y1[1]);
        m1[3] = keep (y2[1]);
    }

    Pair b0, b1, b2, a1, a2, x1, x2, y1, y2;
};

// A stage's output as the next stage sees it: rounded to the buffer's single precision. Written as
// a vector conversion: GCC 12 at -O2 and above dropped the rounding of the lane-by-lane casts.
inline Pair roundedToFloat (Pair y) noexcept
{
    typedef float FloatPair __attribute__ ((vector_size (8)));
    return __builtin_convertvector (__builtin_convertvector (y, FloatPair), Pair);
}
} // namespace

void BiquadCascade::processPair (BiquadCascade& first, float* firstBuffer, BiquadCascade& second, float* secondBuffer,
                                 std::size_t n) noexcept
{
    if (first.numSections != second.numSections)
    {
        first.process (firstBuffer, n);
        second.process (secondBuffer, n);
        return;
    }

    // The two channels travel as the two lanes of one vector (SSE2 on x86-64; GCC and Clang
    // vector extensions), so each step costs the operations of one channel.
    for (int s = 0; s < first.numSections; ++s)
    {
        double* m0 = first.memory.data() + static_cast<std::size_t> (s) * delayPerSection;
        double* m1 = second.memory.data() + static_cast<std::size_t> (s) * delayPerSection;
        PairSection section (first.coefficients.data() + s * 5, second.coefficients.data() + s * 5, m0, m1);

        for (std::size_t i = 0; i < n; ++i)
        {
            const Pair y = section.step (Pair { static_cast<double> (firstBuffer[i]), static_cast<double> (secondBuffer[i]) });
            firstBuffer[i] = static_cast<float> (y[0]);
            secondBuffer[i] = static_cast<float> (y[1]);
        }
        section.store (m0, m1);
    }
}

void BiquadCascade::processPairInSeries (BiquadCascade& firstStageLeft, BiquadCascade& firstStageRight,
                                         BiquadCascade& secondStageLeft, BiquadCascade& secondStageRight,
                                         float* left, float* right, std::size_t n) noexcept
{
    if (firstStageLeft.numSections != 1 || firstStageRight.numSections != 1 || secondStageLeft.numSections != 1
        || secondStageRight.numSections != 1 || n == 0)
    {
        processPair (firstStageLeft, left, firstStageRight, right, n);
        processPair (secondStageLeft, left, secondStageRight, right, n);
        return;
    }

    PairSection first (firstStageLeft.coefficients.data(), firstStageRight.coefficients.data(),
                       firstStageLeft.memory.data(), firstStageRight.memory.data());
    PairSection second (secondStageLeft.coefficients.data(), secondStageRight.coefficients.data(),
                        secondStageLeft.memory.data(), secondStageRight.memory.data());

    // The second stage takes sample i - 1 while the first takes sample i.
    Pair between = roundedToFloat (first.step (Pair { static_cast<double> (left[0]), static_cast<double> (right[0]) }));
    for (std::size_t i = 1; i < n; ++i)
    {
        const Pair x { static_cast<double> (left[i]), static_cast<double> (right[i]) };
        const Pair y = second.step (between);
        between = roundedToFloat (first.step (x));
        left[i - 1] = static_cast<float> (y[0]);
        right[i - 1] = static_cast<float> (y[1]);
    }
    const Pair y = second.step (between);
    left[n - 1] = static_cast<float> (y[0]);
    right[n - 1] = static_cast<float> (y[1]);

    first.store (firstStageLeft.memory.data(), firstStageRight.memory.data());
    second.store (secondStageLeft.memory.data(), secondStageRight.memory.data());
}
} // namespace vec

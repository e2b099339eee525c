/*
 * Times the vector layer's element-wise passes against each other, including the multi-pass forms
 * of decibel and gain conversion beside their fused counterparts. Each benchmark builds an input
 * block of the requested size and hands perSample a lambda that runs one pass from input to
 * output. perSample repeats the lambda and reports the time per sample. A last benchmark walks
 * blocks made of runs of equal values through leadingEqual, with the run length as the argument.
 */
#include "core/platform/VectorOps.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

// The vector layer's element-wise passes alone, per sample, over values such as the audio path
// gives them (gains between -90 and 0 dB, exponents of such gains). Argument: block size.
namespace
{
// Gains from 1 down to 10^-4.5, about 3.16e-5 (0 to -90 dB), in 97 steps that repeat: i % 97 / 96
// runs from 0 to 1 and scales the exponent of ten from 0 to -4.5.
std::vector<float> gainsOver (std::size_t n)
{
    std::vector<float> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::pow (10.0f, -4.5f * static_cast<float> (i % 97) / 96.0f);
    return x;
}

// Exponents from 0 down to -10 in 89 steps that repeat every 89 samples.
std::vector<float> exponentsOver (std::size_t n)
{
    std::vector<float> x (n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = -10.0f * static_cast<float> (i % 89) / 88.0f;
    return x;
}

// Runs pass once per benchmark iteration over the whole block. DoNotOptimize and ClobberMemory
// keep the compiler from dropping output that nothing reads. The counter is iterations times n
// samples, taken as a rate and inverted, so it reads as seconds per sample rather than samples per
// second.
template <typename Pass>
void perSample (benchmark::State& state, const std::vector<float>& input, Pass&& pass)
{
    const auto n = input.size();
    std::vector<float> out (n);
    for (auto _ : state)
    {
        pass (input.data(), out.data(), n);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_sample"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * static_cast<double> (n),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::size_t blockOf (const benchmark::State& state)
{
    return static_cast<std::size_t> (state.range (0));
}

// Equals 10^-4.5, the smallest gain gainsOver makes, so clamping to it leaves the test gains
// unchanged.
constexpr float floorGain = 3.16227766e-5f;
// ln(10) / 20: exp(dB * this) equals 10^(dB / 20), the gain of a level in decibels.
constexpr float decibelsToExponent = 0.115129255f;

void vectorExp (benchmark::State& state)
{
    perSample (state, exponentsOver (blockOf (state)),
               [] (const float* x, float* y, std::size_t n) { vec::exp (x, y, n); });
}

void vectorLog10 (benchmark::State& state)
{
    perSample (state, gainsOver (blockOf (state)),
               [] (const float* x, float* y, std::size_t n) { vec::log10 (x, y, n); });
}

void vectorClamp (benchmark::State& state)
{
    perSample (state, gainsOver (blockOf (state)),
               [] (const float* x, float* y, std::size_t n)
               { vec::clamp (x, floorGain, std::numeric_limits<float>::max(), y, n); });
}

// The decibels of a gain as three passes, and fused.
void vectorDecibelsInThreePasses (benchmark::State& state)
{
    perSample (state, gainsOver (blockOf (state)),
               [] (const float* x, float* y, std::size_t n)
               {
                   vec::clamp (x, floorGain, std::numeric_limits<float>::max(), y, n);
                   vec::log10 (y, y, n);
                   // Decibels are 20 * log10 of the clamped gain, computed in place in y.
                   juce::FloatVectorOperations::multiply (y, y, 20.0f, static_cast<int> (n));
               });
}

void vectorDecibelsOf (benchmark::State& state)
{
    perSample (state, gainsOver (blockOf (state)),
               [] (const float* x, float* y, std::size_t n) { vec::decibelsOf (x, floorGain, y, n); });
}

// The gain of a level in decibels as two passes, and fused.
void vectorExpInTwoPasses (benchmark::State& state)
{
    perSample (state, exponentsOver (blockOf (state)),
               [] (const float* x, float* y, std::size_t n)
               {
                   // The scaled exponents go to y first, then exp runs in place, so the two-pass
                   // form touches memory twice.
                   juce::FloatVectorOperations::multiply (y, x, decibelsToExponent, static_cast<int> (n));
                   vec::exp (y, y, n);
               });
}

void vectorExpOfScaled (benchmark::State& state)
{
    perSample (state, exponentsOver (blockOf (state)),
               [] (const float* x, float* y, std::size_t n) { vec::expOfScaled (x, decibelsToExponent, y, n); });
}
} // namespace

// Each pass is timed at a 32-sample and a 2048-sample block.
BENCHMARK (vectorExp)->Arg (32)->Arg (2048);
BENCHMARK (vectorLog10)->Arg (32)->Arg (2048);
BENCHMARK (vectorClamp)->Arg (32)->Arg (2048);
BENCHMARK (vectorDecibelsInThreePasses)->Arg (32)->Arg (2048);
BENCHMARK (vectorDecibelsOf)->Arg (32)->Arg (2048);
BENCHMARK (vectorExpInTwoPasses)->Arg (32)->Arg (2048);
BENCHMARK (vectorExpOfScaled)->Arg (32)->Arg (2048);

namespace
{
// The envelope's walk over a block of runs of one value (argument: the run length).
void vectorLeadingEqualPerSample (benchmark::State& state)
{
    const auto run = static_cast<std::size_t> (state.range (0));
    std::vector<float> x (2048);
    // Integer division gives runs of equal values: with run 3 the block starts 0, 0, 0, 1, 1, 1;
    // with run 2048 every value is 0.
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float> (i / run);
    perSample (state, x,
               [] (const float* in, float* out, std::size_t n)
               {
                   for (std::size_t i = 0; i < n;)
                   {
                       // j is the index after the step: i + 1 plus the count leadingEqual returns
                       // over the n - i - 1 values after i. The step is always at least one, so
                       // the loop ends even when that count is zero. At the last sample the count
                       // passed is 0.
                       const std::size_t j = i + 1 + vec::leadingEqual (in + i + 1, in[i], n - i - 1);
                       // Only each step's first index is written, with the step length; other
                       // entries keep what the buffer held before.
                       out[i] = static_cast<float> (j - i);
                       i = j;
                   }
               });
}
} // namespace

// Run lengths 3, 40 and 2048: short runs, medium runs, and one run filling the whole block.
BENCHMARK (vectorLeadingEqualPerSample)->Arg (3)->Arg (40)->Arg (2048);

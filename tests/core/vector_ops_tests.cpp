#include "core/platform/VectorOps.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// The vector layer's own exp and log10 stand in for the standard library on the audio path (the
// static curve, the decibel conversions and the meters): they must stay close to the exact
// values, give the block and the scalar forms the same bits, and keep the standard's answers at
// the edges.
namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float denormal = std::numeric_limits<float>::denorm_min();

std::uint32_t bitsOf (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

float floatOf (std::uint32_t b)
{
    float x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

// Distance from the exact value in units of the last place of the float nearest to it.
double ulpsFrom (float value, double exact)
{
    const auto nearest = static_cast<float> (exact);
    const double ulp = static_cast<double> (std::nextafter (nearest, infinity)) - static_cast<double> (nearest);
    return std::fabs (static_cast<double> (value) - exact) / ulp;
}

std::vector<float> exps (const std::vector<float>& x)
{
    std::vector<float> y (x.size());
    vec::exp (x.data(), y.data(), x.size());
    return y;
}

std::vector<float> log10s (const std::vector<float>& x)
{
    std::vector<float> y (x.size());
    vec::log10 (x.data(), y.data(), x.size());
    return y;
}
} // namespace

TEST (VectorOps, ExpStaysWithinItsStatedErrorOverTheFloatRange)
{
    // every 0.0007 from the smallest normal result to the largest finite one
    std::vector<float> x;
    for (double v = -87.33; v < 88.72; v += 0.0007)
        x.push_back (static_cast<float> (v));
    const auto y = exps (x);

    double worst = 0.0;
    float worstAt = 0.0f;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const double exact = std::exp (static_cast<double> (x[i]));
        const double error = std::fabs (static_cast<double> (y[i]) - exact) / exact;
        if (error > worst)
        {
            worst = error;
            worstAt = x[i];
        }
    }
    EXPECT_LT (worst, 2e-7) << "at " << worstAt;
}

TEST (VectorOps, Log10StaysWithinFourUlpsForEveryBinade)
{
    // positive floats from the smallest subnormal to the largest finite one, a few thousand per
    // binade, and every float close to 1, where the result passes through 0
    std::vector<float> x;
    for (std::uint32_t b = 1; b < 0x7f800000u; b += 4099)
        x.push_back (floatOf (b));
    for (float v = 0.99f; v < 1.01f; v = std::nextafter (v, 2.0f))
        x.push_back (v);
    const auto y = log10s (x);

    double worst = 0.0;
    float worstAt = 0.0f;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const double exact = std::log10 (static_cast<double> (x[i]));
        const double error = exact == 0.0 ? std::fabs (y[i]) : ulpsFrom (y[i], exact);
        if (error > worst)
        {
            worst = error;
            worstAt = x[i];
        }
    }
    EXPECT_LE (worst, 4.0) << "at " << worstAt;
}

TEST (VectorOps, BlockAndScalarFormsGiveTheSameBits)
{
    // A length that leaves a tail after any vector width, random values over both functions'
    // ranges, the edge values among them; then the same again in place.
    std::mt19937 random (15);
    std::uniform_real_distribution<float> wide (-120.0f, 120.0f);
    std::vector<float> x (1037);
    for (auto& v : x)
        v = wide (random);
    const float edges[] = { 0.0f,     -0.0f,     denormal,   -denormal, 1.0f,   -1.0f,
                            infinity, -infinity, notANumber, -87.34f,   88.73f, 1.0e30f };
    for (std::size_t i = 0; i < std::size (edges); ++i)
        x[i * 83] = edges[i];

    const auto e = exps (x);
    const auto l = log10s (x);
    int expDiffers = 0, log10Differs = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        expDiffers += bitsOf (e[i]) != bitsOf (vec::expScalar (x[i])) ? 1 : 0;
        log10Differs += bitsOf (l[i]) != bitsOf (vec::log10Scalar (x[i])) ? 1 : 0;
    }
    EXPECT_EQ (expDiffers, 0);
    EXPECT_EQ (log10Differs, 0);

    auto inPlace = x;
    vec::exp (inPlace.data(), inPlace.data(), inPlace.size());
    EXPECT_EQ (std::memcmp (inPlace.data(), e.data(), e.size() * sizeof (float)), 0);
    inPlace = x;
    vec::log10 (inPlace.data(), inPlace.data(), inPlace.size());
    EXPECT_EQ (std::memcmp (inPlace.data(), l.data(), l.size() * sizeof (float)), 0);
}

TEST (VectorOps, EdgeValuesKeepTheStandardAnswers)
{
    struct Case
    {
        float x;
        float exp;   // NaN: the result must be NaN
        float log10; // likewise
    };
    const Case cases[] = {
        { 0.0f, 1.0f, -infinity },        { -0.0f, 1.0f, -infinity },        { denormal, 1.0f, -44.8534698f },
        { -denormal, 1.0f, notANumber },  { 1.0f, 2.71828175f, 0.0f },       { -1.0f, 0.36787945f, notANumber },
        { infinity, infinity, infinity }, { -infinity, 0.0f, notANumber },   { notANumber, notANumber, notANumber },
        { -87.34f, 0.0f, notANumber }, // below the smallest normal result exp flushes to 0
        { -104.0f, 0.0f, notANumber },    { 88.73f, infinity, 1.94807053f },
    };
    for (const auto& c : cases)
    {
        const float e = vec::expScalar (c.x);
        const float l = vec::log10Scalar (c.x);
        if (std::isnan (c.exp))
            EXPECT_TRUE (std::isnan (e)) << c.x;
        else if (std::isinf (c.exp) || c.exp == 0.0f || c.exp == 1.0f)
            EXPECT_EQ (e, c.exp) << c.x;
        else
            EXPECT_FLOAT_EQ (e, c.exp) << c.x;

        if (std::isnan (c.log10))
            EXPECT_TRUE (std::isnan (l)) << c.x;
        else if (std::isinf (c.log10) || c.log10 == 0.0f)
            EXPECT_EQ (l, c.log10) << c.x;
        else
            EXPECT_FLOAT_EQ (l, c.log10) << c.x;
    }
}

TEST (VectorOps, ClampKeepsNaNAndNegativeZeroAtEveryPosition)
{
    // Each case at every position of a block long enough for the widest loop and its tail, so
    // that the vector body and the remainder both see it.
    struct Case
    {
        float x, lo, hi;
        float expected; // NaN: the result must be NaN
    };
    const Case cases[] = {
        { notANumber, 0.0f, 1.0f, notANumber },
        { -0.0f, 0.0f, 1.0f, -0.0f },
        { 0.0f, -0.0f, 1.0f, 0.0f },
        { -1.0f, 0.0f, 1.0f, 0.0f },
        { 2.0f, 0.0f, 1.0f, 1.0f },
        { 0.25f, 0.0f, 1.0f, 0.25f },
        { infinity, 0.0f, 1.0f, 1.0f },
        { -infinity, -1.0f, 1.0f, -1.0f },
        { denormal, 0.0f, 1.0f, denormal },
    };
    constexpr std::size_t length = 37;
    for (const auto& c : cases)
        for (std::size_t at = 0; at < length; ++at)
        {
            std::vector<float> x (length, 0.5f);
            x[at] = c.x;
            vec::clamp (x.data(), c.lo, c.hi, x.data(), length);
            if (std::isnan (c.expected))
                EXPECT_TRUE (std::isnan (x[at])) << "at " << at;
            else
                EXPECT_EQ (bitsOf (x[at]), bitsOf (c.expected)) << c.x << " at " << at;
        }
}

namespace
{
// Values for the fused passes: edges among random values over the whole float range.
std::vector<float> fusedPassInputs()
{
    std::mt19937 random (23);
    std::uniform_int_distribution<std::uint32_t> anyBits (0, 0xffffffffu);
    std::uniform_real_distribution<float> audio (-2.0f, 2.0f);
    std::vector<float> x (2053);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = i % 2 == 0 ? floatOf (anyBits (random)) : audio (random);
    const float edges[] = { 0.0f,
                            -0.0f,
                            denormal,
                            -denormal,
                            1.0e-39f,
                            notANumber,
                            -notANumber,
                            -1.0f,
                            -1.0e30f,
                            1.0e30f,
                            std::numeric_limits<float>::max(),
                            infinity,
                            -infinity,
                            3.16227766e-5f,
                            3.1622775e-5f,
                            1.0f,
                            88.0f,
                            -100.0f };
    for (std::size_t i = 0; i < std::size (edges); ++i)
        x[i * 97] = edges[i];
    return x;
}

int differingBits (const std::vector<float>& a, const std::vector<float>& b)
{
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differing += bitsOf (a[i]) != bitsOf (b[i]) ? 1 : 0;
    return differing;
}
} // namespace

TEST (VectorOps, FusedPassesGiveTheBitsOfTheSeparatePasses)
{
    const auto x = fusedPassInputs();
    const std::size_t n = x.size();

    for (const float floor : { 3.16227766e-5f, 0.0f, denormal, 1.0f })
    {
        std::vector<float> separate (n), fused (n);
        vec::clamp (x.data(), floor, std::numeric_limits<float>::max(), separate.data(), n);
        vec::log10 (separate.data(), separate.data(), n);
        juce::FloatVectorOperations::multiply (separate.data(), separate.data(), 20.0f, static_cast<int> (n));
        vec::decibelsOf (x.data(), floor, fused.data(), n);
        EXPECT_EQ (differingBits (fused, separate), 0) << "floor " << floor;

        auto inPlace = x;
        vec::decibelsOf (inPlace.data(), floor, inPlace.data(), n);
        EXPECT_EQ (differingBits (inPlace, separate), 0) << "floor " << floor << ", in place";
    }

    for (const float scale : { 0.115129255f, -0.115129255f, 1.0f, 0.0f, 1.0e30f })
    {
        std::vector<float> separate (n), fused (n);
        juce::FloatVectorOperations::multiply (separate.data(), x.data(), scale, static_cast<int> (n));
        vec::exp (separate.data(), separate.data(), n);
        vec::expOfScaled (x.data(), scale, fused.data(), n);
        EXPECT_EQ (differingBits (fused, separate), 0) << "scale " << scale;

        auto inPlace = x;
        vec::expOfScaled (inPlace.data(), scale, inPlace.data(), n);
        EXPECT_EQ (differingBits (inPlace, separate), 0) << "scale " << scale << ", in place";
    }
}

TEST (VectorOps, LeadingEqualCountsTheRunAtTheStart)
{
    // Runs of every length in blocks around the vector widths, followed by a value that differs
    // (a NaN, a neighbouring float); -0 matches 0 and a NaN matches nothing.
    const std::size_t lengths[] = { 0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 70 };
    for (const std::size_t n : lengths)
        for (std::size_t run = 0; run <= n; ++run)
            for (const float after : { notANumber, std::nextafter (0.5f, 1.0f), -0.5f })
            {
                std::vector<float> x (n + 1, after); // one past the end that would match
                for (std::size_t i = 0; i < run; ++i)
                    x[i] = 0.5f;
                x[n] = 0.5f;
                EXPECT_EQ (vec::leadingEqual (x.data(), 0.5f, n), run) << "n " << n << ", after " << after;
            }

    std::vector<float> zeros (40, -0.0f);
    EXPECT_EQ (vec::leadingEqual (zeros.data(), 0.0f, zeros.size()), zeros.size());
    zeros[21] = denormal;
    EXPECT_EQ (vec::leadingEqual (zeros.data(), 0.0f, zeros.size()), 21u);
    const std::vector<float> nans (40, notANumber);
    EXPECT_EQ (vec::leadingEqual (nans.data(), notANumber, nans.size()), 0u);

    // The run of the first value, at least that value itself: what the run-length stages walk by.
    for (const std::size_t n : lengths)
        for (std::size_t run = 1; run <= n; ++run)
        {
            std::vector<float> x (n + 1, 0.25f);
            for (std::size_t i = 0; i < run; ++i)
                x[i] = 0.5f;
            x[n] = 0.5f;
            EXPECT_EQ (vec::runLength (x.data(), n), run) << "n " << n;
        }
    EXPECT_EQ (vec::runLength (nans.data(), nans.size()), 1u) << "a NaN is a run of its own";
}

// One infinity or NaN anywhere, in the vector body or the tail, at every length up to a few
// vectors; the largest finite value and denormals are finite.
TEST (VectorOps, AllFiniteFindsOneNonFiniteValueAtEveryPosition)
{
    const float nonFinite[] = { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN() };
    for (std::size_t n = 0; n <= 40; ++n)
    {
        std::vector<float> x (n, 0.25f);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = i % 3 == 0 ? std::numeric_limits<float>::max() : (i % 3 == 1 ? -1.0e-40f : 0.25f);
        ASSERT_TRUE (vec::allFinite (x.data(), n)) << "length " << n;
        for (std::size_t at = 0; at < n; ++at)
            for (const float bad : nonFinite)
            {
                auto y = x;
                y[at] = bad;
                ASSERT_FALSE (vec::allFinite (y.data(), n)) << bad << " at " << at << " of " << n;
            }
    }
}

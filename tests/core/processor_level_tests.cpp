// The loops compiled for several processor levels give the same bits at every level this
// processor has, where they promise it: the vector passes, the look-ahead's gain pass, the
// smoothing and the detector filters' lanes at all levels; the filters' groups at the levels with
// fused multiply-adds (AVX2 with FMA and AVX-512) and at those without (plain x86-64 and AVX2),
// each pair among itself. Run under an emulator of an older processor, the levels above it are
// left out.
#include "KernelRig.h"

#include "core/platform/ProcessorLevel.h"
#include "core/platform/VectorOps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
using namespace dsptest;

// Runs body at a level, the level chosen before put back afterwards.
template <typename Body>
auto atLevel (int level, Body&& body)
{
    const int before = processorLevel::decide();
    processorLevel::chosen = level;
    auto result = body();
    processorLevel::chosen = before;
    return result;
}

std::vector<int> levelsHere()
{
    std::vector<int> levels;
    for (int l = processorLevel::baseline; l <= processorLevel::supported(); ++l)
        levels.push_back (l);
    return levels;
}

bool sameBits (const Signal& a, const Signal& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// The passes over every float class: normal values of every size, subnormals, zeros, the ends
// of the ranges, infinities and NaN.
Signal awkwardValues()
{
    std::mt19937 generator (7);
    Signal values (4099);
    for (auto& v : values)
    {
        std::uint32_t bits = generator();
        std::memcpy (&v, &bits, sizeof (v));
    }
    const float special[] = { 0.0f, -0.0f, 1e-45f, -1e-40f, 88.7f, -87.3f, 1.0f, -1.0f, 3.4e38f };
    for (std::size_t i = 0; i < sizeof (special) / sizeof (special[0]); ++i)
        values[i * 3] = special[i];
    return values;
}

// A program for the kernel: a sine and noise at several levels, the settings changed (ramps),
// calls of several lengths, the detector filters on, look-ahead and make-up on.
Signal kernelProgram()
{
    KernelRig rig (48000.0, { { CompressorParam::Threshold, -30.0f },
                              { CompressorParam::Ratio, 6.0f },
                              { CompressorParam::LookAhead, 1.0f },
                              { CompressorParam::MakeUp, 2.0f },
                              { CompressorParam::HighPassFilter, 1.0f },
                              { CompressorParam::LowPassFilter, 1.0f } });
    Signal recorded;
    std::mt19937 generator (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const std::size_t blocks[] = { 32, 7, 512, 4096, 100, 1 };
    for (int round = 0; round < 12; ++round)
    {
        Signal s = sine (6000, 90.0 + 400.0 * round, 48000.0, dbToGain (-40.0 + 4.0 * round));
        for (auto& x : s)
            x += 0.05f * noise (generator);
        const auto out = rig.run ({ s, s }, nullptr, blocks[round % 6]);
        recorded.insert (recorded.end(), out[0].begin(), out[0].end());
        rig.set (CompressorParam::Threshold, -45.0f + 3.0f * round);
        rig.set (CompressorParam::HighPassFilterFrequency, 30.0f + 40.0f * round);
        rig.set (CompressorParam::Attack, 0.1f + 2.0f * round);
    }
    return recorded;
}
} // namespace

TEST (ProcessorLevels, VectorPassesGiveTheSameBitsAtEveryLevel)
{
    const Signal x = awkwardValues();
    const auto passes = [&x]
    {
        Signal all;
        Signal y (x.size());
        const auto keep = [&] { all.insert (all.end(), y.begin(), y.end()); };
        vec::exp (x.data(), y.data(), x.size());
        keep();
        vec::log10 (x.data(), y.data(), x.size());
        keep();
        vec::decibelsOf (x.data(), -120.0f, y.data(), x.size());
        keep();
        vec::expOfScaled (x.data(), 0.05f, y.data(), x.size());
        keep();
        vec::pow (x.data(), x.data() + 1, y.data(), x.size() - 1);
        keep();
        vec::clamp (x.data(), -2.0f, 2.0f, y.data(), x.size());
        keep();
        Signal runs (x.size(), 0.25f);
        runs[3000] = 0.5f;
        all.push_back (static_cast<float> (vec::leadingEqual (runs.data(), 0.25f, runs.size())));
        return all;
    };
    const Signal reference = atLevel (processorLevel::baseline, passes);
    for (const int level : levelsHere())
        EXPECT_TRUE (sameBits (atLevel (level, passes), reference)) << "level " << level;
}

TEST (ProcessorLevels, KernelGivesTheSameBitsWithinEachFamilyOfLevels)
{
    const auto levels = levelsHere();
    const Signal withoutFma = atLevel (processorLevel::baseline, kernelProgram);
    if (levels.back() >= processorLevel::avx2)
    {
        EXPECT_TRUE (sameBits (atLevel (processorLevel::avx2, kernelProgram), withoutFma)) << "AVX2";
    }
    if (levels.back() >= processorLevel::avx2Fma)
    {
        const Signal withFma = atLevel (processorLevel::avx2Fma, kernelProgram);
        if (levels.back() >= processorLevel::avx512)
        {
            EXPECT_TRUE (sameBits (atLevel (processorLevel::avx512, kernelProgram), withFma)) << "AVX-512";
        }
        // Between the families the filters' groups round differently, by a hair.
        for (std::size_t i = 0; i < withFma.size(); ++i)
            ASSERT_NEAR (withFma[i], withoutFma[i], 1e-5f + 1e-5f * std::fabs (withoutFma[i])) << i;
    }
}

TEST (ProcessorLevels, AnEnvironmentNameOnlyLowersTheLevel)
{
    EXPECT_EQ (processorLevel::lowered (processorLevel::avx512, "avx2"), processorLevel::avx2);
    EXPECT_EQ (processorLevel::lowered (processorLevel::avx2, "avx512"), processorLevel::avx2);
    EXPECT_EQ (processorLevel::lowered (processorLevel::avx2Fma, "baseline"), processorLevel::baseline);
    EXPECT_EQ (processorLevel::lowered (processorLevel::avx2Fma, "unknown"), processorLevel::avx2Fma);
    EXPECT_EQ (processorLevel::lowered (processorLevel::avx2Fma, nullptr), processorLevel::avx2Fma);
    EXPECT_LE (processorLevel::decide(), processorLevel::supported());
}

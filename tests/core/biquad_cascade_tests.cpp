// The cascade reads its signal from the output buffer (in place) or from a buffer of its own, and
// takes an infinity or a NaN among its inputs as silence. Both must hold on every path a call can
// take: one channel alone (one section or two), two channels side by side, two filters in series,
// each in groups of eight, stepped on new taps, and with the tails of calls that are not whole
// groups.
#include "BiquadTaps.h"
#include "core/dsp/BiquadFilter.h"
#include "core/platform/BiquadCascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
enum class Path
{
    alone,            // each channel through its own one-section cascade
    aloneTwoSections, // each channel through a two-section cascade (high-pass, then low-pass)
    pair,             // both channels through processPair
    inSeries          // both channels through processPairInSeries (high-pass, then low-pass)
};

constexpr std::size_t signalLength = 3000;

using biquadtest::bitsOf;
using biquadtest::tapsOf;

std::vector<float> noise (std::uint32_t seed)
{
    std::vector<float> s (signalLength);
    for (auto& x : s)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 0.5f * static_cast<float> (static_cast<double> (seed >> 8) / 8388608.0 - 1.0);
    }
    return s;
}

// Two channels through one path in calls of callLength, the taps sweeping on some calls (which
// the cascades step sample by sample) and held on others (which they run in groups). When
// ownOutput, the cascades read left and right and write outputs of their own; otherwise they run
// in place on copies. Returns the two outputs.
struct Run
{
    std::vector<float> left, right;
};

Run runPath (Path path, std::size_t callLength, const std::vector<float>& left, const std::vector<float>& right,
             bool ownOutput)
{
    vec::BiquadCascade alone[2] { vec::BiquadCascade (path == Path::aloneTwoSections ? 2 : 1),
                                  vec::BiquadCascade (path == Path::aloneTwoSections ? 2 : 1) };
    vec::BiquadCascade stages[4]; // high-pass left, right; low-pass left, right
    Run out { ownOutput ? std::vector<float> (left.size(), 0.0f) : left,
              ownOutput ? std::vector<float> (right.size(), 0.0f) : right };

    std::size_t call = 0;
    for (std::size_t p = 0; p < left.size(); p += callLength, ++call)
    {
        const std::size_t n = std::min (callLength, left.size() - p);
        const float sweep = static_cast<float> (call / 4 % 30);
        const auto highPass = tapsOf (BiquadFilter::highPass, 80.0f + 10.0f * sweep);
        const auto lowPass = tapsOf (BiquadFilter::lowPass, 9000.0f - 100.0f * sweep);
        std::vector<float> both (highPass);
        both.insert (both.end(), lowPass.begin(), lowPass.end());
        for (int k = 0; k < 4; ++k)
            stages[k].setTaps (k < 2 ? highPass.data() : lowPass.data());
        for (auto& cascade : alone)
            cascade.setTaps (path == Path::aloneTwoSections ? both.data() : highPass.data());

        const float* inLeft = (ownOutput ? left.data() : out.left.data()) + p;
        const float* inRight = (ownOutput ? right.data() : out.right.data()) + p;
        float* outLeft = out.left.data() + p;
        float* outRight = out.right.data() + p;
        switch (path)
        {
            case Path::alone:
            case Path::aloneTwoSections:
                alone[0].process (inLeft, outLeft, n);
                alone[1].process (inRight, outRight, n);
                break;
            case Path::pair:
                vec::BiquadCascade::processPair (stages[0], inLeft, outLeft, stages[1], inRight, outRight, n);
                break;
            case Path::inSeries:
                vec::BiquadCascade::processPairInSeries (stages[0], stages[1], stages[2], stages[3], inLeft, inRight,
                                                         outLeft, outRight, n);
                break;
        }
    }
    return out;
}

const Path paths[] = { Path::alone, Path::aloneTwoSections, Path::pair, Path::inSeries };
// Single samples, calls shorter than a group, whole groups, groups with a tail, and calls long
// enough to take new weights at once.
const std::size_t cascadeCallLengths[] = { 1, 5, 8, 13, 32, 37, 64, 200, 1000 };

TEST (BiquadCascade, ReadsItsOwnInputAsItReadsInPlace)
{
    const auto left = noise (1), right = noise (2);
    for (const Path path : paths)
        for (const std::size_t callLength : cascadeCallLengths)
        {
            const auto inPlace = runPath (path, callLength, left, right, false);
            const auto fromInput = runPath (path, callLength, left, right, true);
            for (std::size_t i = 0; i < signalLength; ++i)
            {
                ASSERT_EQ (bitsOf (fromInput.left[i]), bitsOf (inPlace.left[i]))
                    << "path " << static_cast<int> (path) << ", calls of " << callLength << ", left sample " << i;
                ASSERT_EQ (bitsOf (fromInput.right[i]), bitsOf (inPlace.right[i]))
                    << "path " << static_cast<int> (path) << ", calls of " << callLength << ", right sample " << i;
            }
        }
}

// A bad sample at the start of a group, inside one and in a call's tail: the outputs are those of
// a zero in its place, bit for bit, before it and after it.
TEST (BiquadCascade, TakesANonFiniteInputAsSilence)
{
    const float bad[] = { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN() };
    for (const Path path : paths)
        for (const std::size_t callLength : cascadeCallLengths)
            for (const bool ownOutput : { false, true })
                for (const std::size_t at : { std::size_t { 1000 }, std::size_t { 1003 }, std::size_t { 1012 } })
                {
                    auto left = noise (1), right = noise (2);
                    left[at] = 0.0f;
                    right[at + 1] = 0.0f;
                    const auto expected = runPath (path, callLength, left, right, ownOutput);
                    for (const float value : bad)
                    {
                        left[at] = value;
                        right[at + 1] = value;
                        const auto out = runPath (path, callLength, left, right, ownOutput);
                        for (std::size_t i = 0; i < signalLength; ++i)
                        {
                            ASSERT_EQ (bitsOf (out.left[i]), bitsOf (expected.left[i]))
                                << value << " at " << at << ", path " << static_cast<int> (path) << ", calls of "
                                << callLength << (ownOutput ? ", own output" : "") << ", left sample " << i;
                            ASSERT_EQ (bitsOf (out.right[i]), bitsOf (expected.right[i]))
                                << value << " at " << at + 1 << ", path " << static_cast<int> (path) << ", calls of "
                                << callLength << (ownOutput ? ", own output" : "") << ", right sample " << i;
                        }
                    }
                }
}
} // namespace

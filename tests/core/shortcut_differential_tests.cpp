// The audio path's shortcuts against the plain form of every stage, over random sequences of
// what a host does: calls of any length (repeated and changing), parameter changes and switches
// between calls (an empty call among them), bypassed spans, a new preparation at another rate,
// a display reader coming and going, silence, noise and non-finite samples. The fuzz target
// "shortcuts" runs the same sequences from the fuzzer's bytes.
#include "BiquadTaps.h"
#include "KernelRig.h"
#include "ShortcutSequence.h"
#include "core/platform/Shortcuts.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{
std::vector<std::uint8_t> randomBytes (std::uint32_t seed, std::size_t n)
{
    std::mt19937 generator (seed);
    std::vector<std::uint8_t> bytes (n);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t> (generator() >> 24);
    return bytes;
}
} // namespace

TEST (DspShortcuts, EverySequenceSoundsAsWithoutTheShortcuts)
{
    for (std::uint32_t seed = 1; seed <= 64; ++seed)
    {
        const auto bytes = randomBytes (seed, 1000);
        EXPECT_EQ (dsptest::compareShortcutsOver (bytes.data(), bytes.size()), "") << "seed " << seed;
    }
}

// Both detector filters on and compressing hard from the start: the steady filters' shortcuts
// (held frequencies, coefficients and taps) decide what every block sounds like.
TEST (DspShortcuts, FilteredDetectorSoundsAsWithoutTheShortcuts)
{
    for (std::uint32_t seed = 1; seed <= 32; ++seed)
    {
        const auto bytes = randomBytes (1000 + seed, 1000);
        EXPECT_EQ (dsptest::compareShortcutsOverFilteredDetector (bytes.data(), bytes.size()), "") << "seed " << seed;
    }
}

// Listened to, the filtered detector is the output: the random sequences move the filters'
// frequencies and resonances while both filters are on, one held while the other ramps.
TEST (DspShortcuts, ListenedFilteredDetectorSoundsAsWithoutTheShortcuts)
{
    for (std::uint32_t seed = 1; seed <= 64; ++seed)
    {
        const auto bytes = randomBytes (2000 + seed, 1000);
        EXPECT_EQ (dsptest::compareShortcutsOverListenedFilters (bytes.data(), bytes.size()), "") << "seed " << seed;
    }
}

// Both filters on and listened to, resonant, at 32 kHz; the low-pass swept up to its limit while
// the high-pass holds, in calls of 64 samples. A resonant section keeps the last bits of its
// memory for thousands of samples, so that a difference in them shows in the output now and then,
// long after the sweep.
TEST (DspShortcuts, FilterSweptBesideAHeldOneSoundsAsWithoutTheShortcuts)
{
    constexpr double rate = 32000.0;
    constexpr std::size_t block = 64, before = 50 * block, after = 100 * block;
    const auto at = [] (int index, float normalised)
    { return CompressorParameterList().parameterAt (index)->fromNormalisedValue (normalised); };
    const std::map<int, float> settings {
        { CompressorParam::HighPassFilter, 1.0f },
        { CompressorParam::LowPassFilter, 1.0f },
        { CompressorParam::SourceListen, 1.0f },
        { CompressorParam::HighPassFilterResonance, at (CompressorParam::HighPassFilterResonance, 0.84f) },
        { CompressorParam::LowPassFilterResonance, at (CompressorParam::LowPassFilterResonance, 0.77f) }
    };
    const float sweptTo = at (CompressorParam::LowPassFilterFrequency, 0.967f);

    // Noise: where the last bits part, and whether the output shows it, depends on the signal.
    for (std::uint32_t seed = 1; seed <= 16; ++seed)
    {
        SCOPED_TRACE (::testing::Message() << "noise " << seed);
        dsptest::Channels input (2, dsptest::Signal (before + after));
        std::uint32_t noise = seed;
        for (auto& channel : input)
            for (auto& x : channel)
            {
                noise = noise * 1664525u + 1013904223u;
                x = 0.5f * (static_cast<float> (noise >> 8) / 8388608.0f - 1.0f);
            }
        const auto span = [&input] (std::size_t from, std::size_t to)
        {
            dsptest::Channels part;
            for (const auto& channel : input)
                part.emplace_back (channel.begin() + static_cast<std::ptrdiff_t> (from),
                                   channel.begin() + static_cast<std::ptrdiff_t> (to));
            return part;
        };

        dsptest::Channels outputs[2]; // with the shortcuts, without
        for (int w = 0; w < 2; ++w)
        {
            shortcuts::off = w == 1;
            dsptest::KernelRig rig (rate, settings);
            outputs[w] = rig.run (span (0, before), nullptr, block);
            rig.set (CompressorParam::LowPassFilterFrequency, sweptTo);
            const auto swept = rig.run (span (before, before + after), nullptr, block);
            for (std::size_t c = 0; c < 2; ++c)
                outputs[w][c].insert (outputs[w][c].end(), swept[c].begin(), swept[c].end());
        }
        shortcuts::off = false;

        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < before + after; ++i)
                ASSERT_EQ (biquadtest::bitsOf (outputs[0][c][i]), biquadtest::bitsOf (outputs[1][c][i]))
                    << "channel " << c << ", frame " << i << ": " << outputs[0][c][i] << " with the shortcuts, "
                    << outputs[1][c][i] << " without";
    }
}

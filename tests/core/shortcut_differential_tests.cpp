// The audio path's shortcuts against the plain form of every stage, over random sequences of
// what a host does: calls of any length (repeated and changing), parameter changes and switches
// between calls (an empty call among them), bypassed spans, a new preparation at another rate,
// a display reader coming and going, silence, noise and non-finite samples. The fuzz target
// "shortcuts" runs the same sequences from the fuzzer's bytes.
#include "ShortcutSequence.h"

#include <gtest/gtest.h>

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

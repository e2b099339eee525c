#include "core/dsp/LookAheadLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace
{
constexpr std::size_t blockLength = ProcessBlock::maxBlockSize;

// The longest look-ahead (5 ms) at a rate, in samples, as the kernel works it out: the rate in
// single precision, the time in single precision, the product truncated.
std::uint64_t longestLookAheadAt (double rate)
{
    const auto single = static_cast<double> (static_cast<float> (rate));
    return static_cast<std::uint64_t> (static_cast<double> (0.005f) * single);
}

struct Noise
{
    std::uint32_t state = 1u;
    std::uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Uniform in lo .. hi.
    float between (float lo, float hi) { return lo + (hi - lo) * static_cast<float> (next()) / 16777216.0f; }
};

// A delay by the book: every input sample kept, the output d behind the newest (silence before
// the first).
struct PlainDelay
{
    std::vector<float> history;
    float delayed (std::size_t at, std::size_t d) const { return at >= d ? history[at - d] : 0.0f; }
};

// Rates at which the longest look-ahead lies around the line's usual size (4800 to 5005 samples),
// beside an audio rate, one where a block and the look-ahead just miss the usual size, and the
// highest rate the kernel takes.
constexpr double ratesAroundTheUsualSize[] = { 48000.0,  192000.0, 960000.0, 980000.0, 998000.0,
                                               999999.0, 1.0e6,    1.001e6,  1.01e6,   1.0e7 };
} // namespace

// Prepared as the compressor prepares it, the line delays both channels exactly as a plain delay
// would, whatever the calls' lengths (none, one sample, a whole block and everything between),
// the delay of each call (none, the longest, any in between), and whether the output is the input
// or the delay alone runs: the delayed signal, and the gain and make-up applied to it.
TEST (LookAheadLine, DelaysAsAPlainDelayForCallsOfAnyLength)
{
    const std::size_t fixedLengths[] = {
        0, 1, blockLength, 0, blockLength, blockLength - 1, 2, 7, 333, blockLength, 1
    };
    for (const double rate : ratesAroundTheUsualSize)
    {
        SCOPED_TRACE (testing::Message() << "rate " << rate << " Hz");
        const std::uint64_t longest = longestLookAheadAt (rate);
        LookAheadLine line;
        line.prepare (2, rate, longest);

        PlainDelay plain[2];
        Noise noise;
        std::vector<float> input[2], dry[2], main[2];
        for (int c = 0; c < 2; ++c)
            for (auto* v : { &input[c], &dry[c], &main[c] })
                v->assign (blockLength, 0.0f);
        std::vector<float> gain (blockLength), makeUp (blockLength);

        // Enough calls to wrap the line three times over.
        const std::uint64_t wanted = 3 * line.line.capacity;
        std::uint64_t done = 0;
        for (std::size_t call = 0; done < wanted || call < std::size (fixedLengths); ++call)
        {
            const std::size_t n =
                call < std::size (fixedLengths) ? fixedLengths[call] : noise.next() % (blockLength + 1);
            const std::uint64_t choices[] = { longest, longest * 2 / 5, 0, noise.next() % (longest + 1) };
            const auto d = static_cast<std::size_t> (choices[call % 4]);
            const bool inPlace = call % 3 == 1, delayOnly = call % 3 == 2;
            for (std::size_t i = 0; i < n; ++i)
            {
                gain[i] = noise.between (0.25f, 1.0f);
                makeUp[i] = noise.between (1.0f, 2.0f);
            }
            float* from[2];
            float* dryOut[2] = { dry[0].data(), dry[1].data() };
            float* mainOut[2] = { main[0].data(), main[1].data() };
            for (int c = 0; c < 2; ++c)
            {
                for (std::size_t i = 0; i < n; ++i)
                {
                    input[c][i] = noise.between (-1.0f, 1.0f);
                    plain[c].history.push_back (input[c][i]);
                }
                std::copy_n (input[c].begin(), n, main[c].begin());
                from[c] = inPlace || delayOnly ? main[c].data() : input[c].data();
            }

            if (delayOnly)
                for (int c = 0; c < 2; ++c)
                    line.delayOnly (from[c], mainOut[c], c, n, static_cast<int> (d));
            else
                line.process (from, dryOut, mainOut, 2, n, static_cast<int> (d), gain.data(), makeUp.data());

            for (int c = 0; c < 2; ++c)
                for (std::size_t i = 0; i < n; ++i)
                {
                    const float x = plain[c].delayed (done + i, d);
                    const float expected = delayOnly ? x : x * gain[i] * makeUp[i];
                    if (main[c][i] != expected || (! delayOnly && dry[c][i] != x))
                    {
                        FAIL() << "call " << call << " of " << n << " samples, delay " << d
                               << (delayOnly ? ", delay only" : "") << (inPlace ? ", in place" : "") << ", channel "
                               << c << ", sample " << i << ": " << main[c][i] << " (dry " << (delayOnly ? x : dry[c][i])
                               << ") for " << expected << " (dry " << x << ")";
                    }
                }
            done += n;
        }
    }
}

// A call of up to a block at any delay up to the longest look-ahead goes through the line in one
// stretch: the delayed samples come over in one piece, or two where the ring wraps, never sample by
// sample because the line holds the delay with no room for the call beside it. The line holds no
// more than that needs, and at audio rates (up to 180 kHz, where the longest look-ahead and a
// block fit in it) it keeps its usual 5000 samples.
TEST (LookAheadLine, TakesACallOfUpToABlockInOneStretchAtEveryRate)
{
    std::vector<double> rates;
    for (double rate = 1.0; rate <= 1.0e7; rate *= 1.37)
        rates.push_back (rate);
    rates.insert (rates.end(), std::begin (ratesAroundTheUsualSize), std::end (ratesAroundTheUsualSize));
    std::vector<float> input (blockLength, 0.5f);
    for (const double rate : rates)
    {
        const std::uint64_t longest = longestLookAheadAt (rate);
        LookAheadLine line;
        line.prepare (1, rate, longest);
        const std::uint64_t capacity = line.line.capacity;
        EXPECT_LE (capacity, std::max (LookAheadLine::capacity, longest + blockLength)) << "rate " << rate << " Hz";
        if (rate <= 180000.0)
        {
            EXPECT_EQ (capacity, LookAheadLine::capacity) << "rate " << rate << " Hz";
        }

        // The most pieces any call came in, and that call.
        int mostPieces = 0;
        std::size_t mostAtLength = 0;
        std::uint64_t mostAtDelay = 0;
        const std::size_t lengths[] = { blockLength, 1, blockLength, blockLength - 3, 4000, blockLength, blockLength };
        for (const std::uint64_t d : { longest, longest / 2, std::uint64_t { 0 } })
            for (const std::size_t n : lengths)
            {
                int pieces = 0;
                std::size_t covered = 0;
                line.line.processInto (input.data(), n, 0, { static_cast<std::int64_t> (d) },
                                       [&] (const float*, std::size_t offset, std::size_t count)
                                       {
                                           EXPECT_EQ (offset, covered) << "the pieces follow each other";
                                           ++pieces;
                                           covered += count;
                                       });
                EXPECT_EQ (covered, n);
                if (pieces > mostPieces)
                {
                    mostPieces = pieces;
                    mostAtLength = n;
                    mostAtDelay = d;
                }
            }
        EXPECT_LE (mostPieces, 2) << "rate " << rate << " Hz: a call of " << mostAtLength << " samples at a delay of "
                                  << mostAtDelay << " came in " << mostPieces << " pieces from a line of " << capacity
                                  << " samples";
    }
}

// The four detector recursions run as the lanes of one vector must give, bit for bit, what stepping
// each cascade alone gives: outputs and the memory left for the next call, in place or from input
// buffers of their own.
#include "BiquadTaps.h"
#include "core/dsp/BiquadFilter.h"
#include "core/platform/BiquadCascade.h"
#include "core/platform/BiquadLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// One section stepped one sample at a time in double precision, an infinity or a NaN input taken as
// zero, the memory cleared at the end of a call where it decayed below 1e-30 or went non-finite.
struct SteppedSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    void setTaps (const float* t)
    {
        b0 = t[0];
        b1 = t[1];
        b2 = t[2];
        a1 = t[4];
        a2 = t[5];
    }

    void run (float* buffer, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            const double x = std::isfinite (buffer[i]) ? buffer[i] : 0.0f;
            const double partial = b0 * x + b1 * x1 + b2 * x2 - a2 * y2;
            const double y = partial - a1 * y1;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            buffer[i] = static_cast<float> (y);
        }
        for (double* m : { &x1, &x2, &y1, &y2 })
            *m = std::isfinite (*m) && std::fabs (*m) >= 1.0e-30 ? *m : 0.0;
    }
};

using biquadtest::bitsOf;
using biquadtest::tapsOf;

// Noise with a NaN in the left channel and an infinity in the right, then a long silence in which
// the memory decays through the denormal range to the flush.
constexpr std::size_t soundLength = 600;
constexpr std::size_t totalLength = 12000;

std::vector<float> testSignal (std::uint32_t seed, std::size_t badSample, float badValue)
{
    std::vector<float> s (totalLength, 0.0f);
    for (std::size_t i = 0; i < soundLength; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        s[i] = static_cast<float> (static_cast<double> (seed >> 8) / 8388608.0 - 1.0);
    }
    s[badSample] = badValue;
    return s;
}

// ownOutput: the lanes read the signal and write buffers of their own; otherwise they run in place.
void matchStepByStepCascades (bool ownOutput)
{
    const std::size_t callLengths[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 32, 33, 64, 200 };
    const std::vector<float> left = testSignal (1, 150, std::numeric_limits<float>::quiet_NaN());
    const std::vector<float> right = testSignal (2, 333, std::numeric_limits<float>::infinity());

    for (const std::size_t callLength : callLengths)
    {
        SCOPED_TRACE (::testing::Message() << "calls of " << callLength);
        vec::BiquadCascade lanes[4]; // first stage left, right; second stage left, right
        SteppedSection stepped[4];
        std::vector<float> laneLeft (left), laneRight (right), refLeft (left), refRight (right);
        if (ownOutput)
        {
            laneLeft.assign (totalLength, 0.0f);
            laneRight.assign (totalLength, 0.0f);
        }

        std::size_t call = 0;
        for (std::size_t p = 0; p < totalLength; p += callLength, ++call)
        {
            const std::size_t n = std::min (callLength, totalLength - p);
            // The taps sweep on some calls and hold on others.
            const float sweep = static_cast<float> (call / 3 % 50);
            const auto highPass = tapsOf (BiquadFilter::highPass, 80.0f + 10.0f * sweep);
            const auto lowPass = tapsOf (BiquadFilter::lowPass, 9000.0f - 100.0f * sweep);
            for (int k = 0; k < 4; ++k)
            {
                const auto& taps = k < 2 ? highPass : lowPass;
                lanes[k].setTaps (taps.data());
                stepped[k].setTaps (taps.data());
            }

            if (ownOutput)
                vec::BiquadLanes::processPairInSeries (lanes[0], lanes[1], lanes[2], lanes[3], left.data() + p,
                                                       right.data() + p, laneLeft.data() + p, laneRight.data() + p, n);
            else
                vec::BiquadLanes::processPairInSeries (lanes[0], lanes[1], lanes[2], lanes[3], laneLeft.data() + p,
                                                       laneRight.data() + p, n);
            stepped[0].run (refLeft.data() + p, n);
            stepped[1].run (refRight.data() + p, n);
            stepped[2].run (refLeft.data() + p, n);
            stepped[3].run (refRight.data() + p, n);

            for (std::size_t i = p; i < p + n; ++i)
            {
                ASSERT_EQ (bitsOf (laneLeft[i]), bitsOf (refLeft[i]))
                    << "left sample " << i << ": " << laneLeft[i] << " instead of " << refLeft[i];
                ASSERT_EQ (bitsOf (laneRight[i]), bitsOf (refRight[i]))
                    << "right sample " << i << ": " << laneRight[i] << " instead of " << refRight[i];
            }
            for (int k = 0; k < 4; ++k)
            {
                float memory[vec::BiquadCascade::delayPerSection];
                lanes[k].getDelayLine (memory);
                const double expected[] = { stepped[k].x1, stepped[k].x2, stepped[k].y1, stepped[k].y2 };
                for (int j = 0; j < vec::BiquadCascade::delayPerSection; ++j)
                    ASSERT_EQ (bitsOf (memory[j]), bitsOf (static_cast<float> (expected[j])))
                        << "cascade " << k << ", memory " << j << " after sample " << p + n;
            }
        }

        // The bad samples were taken as silence, so every output is finite, and the silence
        // decayed to a cleared memory.
        for (std::size_t i = 0; i < totalLength; ++i)
            ASSERT_TRUE (std::isfinite (refLeft[i]) && std::isfinite (refRight[i])) << "sample " << i;
        for (const auto& s : stepped)
            EXPECT_TRUE (s.x1 == 0.0 && s.x2 == 0.0 && s.y1 == 0.0 && s.y2 == 0.0);
    }
}

TEST (BiquadLanes, MatchStepByStepCascadesBitForBit)
{
    for (const bool ownOutput : { false, true })
    {
        SCOPED_TRACE (ownOutput ? "from input buffers into buffers of their own" : "in place");
        matchStepByStepCascades (ownOutput);
    }
}
} // namespace

namespace
{
// Each channel's memory of a filter's section, bit for bit.
bool sameMemory (const BiquadFilter& a, const BiquadFilter& b)
{
    for (std::size_t c = 0; c < 2; ++c)
    {
        const auto m = a.states[c]->cascade.mark(), n = b.states[c]->cascade.mark();
        if (std::memcmp (m.memory, n.memory, sizeof (m.memory)) != 0)
            return false;
    }
    return true;
}
} // namespace

// The filters in series take the lanes only for a call that each of the four recursions would
// step on its own: in groups a section leaves other last bits in its memory, which a resonant
// filter carries for thousands of samples and now and then shows in the output. So one filter
// swept beside a held one, or the two held in calls of one or two groups, run as one filter after
// the other does. Compared after every call: the outputs and both filters' memory, bit for bit.
TEST (BiquadLanes, FiltersInSeriesLeaveTheMemoryOfOneAfterTheOther)
{
    const std::vector<float> left = testSignal (3, 40, 0.0f), right = testSignal (4, 41, 0.0f);
    for (const std::size_t callLength : { 1, 7, 8, 12, 16, 17, 64, 127, 128, 200 })
    {
        for (const int swept : { 0, 1, 2, 3 }) // bit 0: the high-pass sweeps, bit 1: the low-pass
        {
            SCOPED_TRACE (::testing::Message() << "calls of " << callLength << ", swept " << swept);
            BiquadFilter highApart (BiquadFilter::highPass), lowApart (BiquadFilter::lowPass);
            BiquadFilter highFused (BiquadFilter::highPass), lowFused (BiquadFilter::lowPass);
            for (auto* f : { &highApart, &lowApart, &highFused, &lowFused })
                f->prepare (2, 48000.0);
            std::vector<float> apart[2] = { left, right }, fused[2] = { left, right };

            std::size_t call = 0;
            for (std::size_t p = 0; p + callLength <= soundLength; p += callLength, ++call)
            {
                const auto settings = [call] (bool moving, float hz, float step)
                {
                    return BiquadFilterParameters { ParamValue::constant (moving ? hz + step * static_cast<float> (call)
                                                                                 : hz),
                                                    ParamValue::constant (12.0f), ParamValue::constant (0.0f) };
                };
                const auto high = settings (swept & 1, 60.0f, 1.0f), low = settings (swept & 2, 9000.0f, -20.0f);
                float* a[2] = { apart[0].data() + p, apart[1].data() + p };
                float* b[2] = { fused[0].data() + p, fused[1].data() + p };
                highApart.processChannels (a, 2, callLength, high);
                lowApart.processChannels (a, 2, callLength, low);
                BiquadFilter::processChannelsInSeries (highFused, high, lowFused, low, b, 2, callLength);

                for (std::size_t c = 0; c < 2; ++c)
                    for (std::size_t i = p; i < p + callLength; ++i)
                        ASSERT_EQ (bitsOf (apart[c][i]), bitsOf (fused[c][i])) << "channel " << c << ", sample " << i;
                ASSERT_TRUE (sameMemory (highApart, highFused)) << "high-pass memory after sample " << p + callLength;
                ASSERT_TRUE (sameMemory (lowApart, lowFused)) << "low-pass memory after sample " << p + callLength;
            }
        }
    }
}

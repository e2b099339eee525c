// The block-rate shortcuts of the audio path agree with the sample-by-sample definitions they
// stand for: exactly where they only skip repeated work, within float rounding where they take a
// closed form of a recursion.
#include "core/dsp/AttackReleaseEnvelope.h"
#include "core/dsp/BiquadFilter.h"
#include "core/dsp/BufferRoutines.h"
#include "core/dsp/Compressor.h"
#include "core/dsp/OnePoleSmoother.h"
#include "core/dsp/StaticCurve.h"

#include "KernelRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace dsptest;

TEST (DspFastPaths, SteadyCurveGivesThePerSampleGains)
{
    // Levels as the detector hands them over: short ramps between long runs of one value.
    Signal level (1000);
    for (std::size_t i = 0; i < level.size(); ++i)
        level[i] = i < 4 ? -40.0f + 5.0f * static_cast<float> (i)
                         : (i < 600 ? -21.5f : (i < 604 ? -10.0f - static_cast<float> (i - 600) : 3.0f));
    level[700] = std::numeric_limits<float>::infinity();

    struct Case
    {
        float T, R, W;
    };
    for (const auto& k : { Case { -20, 4, 6 }, Case { -30, 60, 0.01f }, Case { -10, 1, 12 } })
    {
        StaticCurve c;
        const Signal T (level.size(), k.T), R (level.size(), k.R), W (level.size(), k.W);
        CompressorParameters perSample, steady;
        perSample.threshold = ParamValue::perSample (T.data());
        perSample.ratio = ParamValue::perSample (R.data());
        perSample.knee = ParamValue::perSample (W.data());
        steady.threshold = ParamValue::constant (k.T);
        steady.ratio = ParamValue::constant (k.R);
        steady.knee = ParamValue::constant (k.W);

        Signal a (level.size()), b (level.size());
        c.process (level.data(), a.data(), level.size(), perSample.threshold, perSample.ratio, perSample.knee);
        c.process (level.data(), b.data(), level.size(), steady.threshold, steady.ratio, steady.knee);
        for (std::size_t i = 0; i < level.size(); ++i)
            ASSERT_EQ (a[i], b[i]) << "threshold " << k.T << ", sample " << i;
    }
}

// A level held over many blocks keeps its gain from block to block; a new setting of any of the
// curve's parameters, or a new level, gives the gain the per-sample path gives.
TEST (DspFastPaths, SteadyCurveFollowsEachNewSettingOnAHeldLevel)
{
    struct Block
    {
        float level, T, R, W;
    };
    const Block blocks[] = { { -12, -20, 4, 6 }, { -12, -20, 4, 6 }, { -12, -30, 4, 6 }, { -12, -30, 4, 6 },
                             { -12, -30, 8, 6 }, { -12, -30, 8, 0 }, { -12, -30, 8, 0 }, { -5, -30, 8, 0 },
                             { -5, -30, 8, 0 },  { -12, -20, 4, 6 } };
    StaticCurve held;
    for (const auto& k : blocks)
    {
        const Signal level (32, k.level), T (32, k.T), R (32, k.R), W (32, k.W);
        Signal steady (32), perSample (32);
        held.process (level.data(), steady.data(), 32, ParamValue::constant (k.T), ParamValue::constant (k.R),
                      ParamValue::constant (k.W));
        StaticCurve fresh;
        fresh.process (level.data(), perSample.data(), 32, ParamValue::perSample (T.data()),
                       ParamValue::perSample (R.data()), ParamValue::perSample (W.data()));
        EXPECT_EQ (steady, perSample) << "level " << k.level << ", threshold " << k.T << ", ratio " << k.R << ", knee "
                                      << k.W;
    }
}

TEST (DspFastPaths, EnvelopeClosedFormFollowsTheSteps)
{
    // The steps themselves, as the envelope is defined.
    const auto step = [] (const Signal& target, float a, float r, float s, Signal& out)
    {
        for (std::size_t i = 0; i < target.size(); ++i)
        {
            const float g = target[i];
            const float diff = g - s;
            s += diff * (diff < 0.0f ? a : r);
            s = (s <= AttackReleaseEnvelope::silenceFloor && g <= AttackReleaseEnvelope::silenceFloor) ? 0.0f : s;
            out[i] = s;
        }
        return s;
    };

    struct Case
    {
        float target, state, attack, release;
        const char* what;
    };
    const Case cases[] = {
        { 0.2f, 1.0f, 0.01f, 0.001f, "attack towards deep reduction" },
        { 0.9f, 0.1f, 0.01f, 0.0004f, "release" },
        { 0.00002f, 0.5f, 0.05f, 0.001f, "a silent target ends at exactly 0" },
        { 0.5f, 0.0f, 0.5f, 1.0f, "a release coefficient of 1 arrives at once" },
        { 0.3f, 0.3f, 0.1f, 0.1f, "already there" },
    };
    for (const auto& k : cases)
    {
        Signal target (1000, k.target), expected (1000), out (1000);
        target[0] = 1.0f; // a short ramp before the run, as after a level change
        target[1] = 0.7f;
        const float last = step (target, k.attack, k.release, k.state, expected);
        const float s =
            AttackReleaseEnvelope::follow (target.data(), out.data(), out.size(), k.attack, k.release, k.state);
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            ASSERT_NEAR (out[i], expected[i], 2e-6f) << k.what << ", sample " << i;
            ASSERT_EQ (out[i] == 0.0f, expected[i] == 0.0f) << k.what << ", sample " << i;
        }
        EXPECT_NEAR (s, last, 2e-6f) << k.what;
    }
}

TEST (DspFastPaths, OnePoleSmootherFollowsTheSteps)
{
    Signal x (1003);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = -20.0f + 15.0f * static_cast<float> (std::sin (0.01 * static_cast<double> (i)));
    for (const float c : { 1.0f / 4800.0f, 0.01f, 0.5f, 1.0f })
    {
        OnePoleSmoother smoother;
        smoother.setCoefficient (c);
        Signal out (x.size());
        const float last = smoother.run (x.data(), out.data(), x.size(), -3.0f);
        float s = -3.0f;
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            s += (x[i] - s) * c;
            ASSERT_NEAR (out[i], s, 1e-4f) << "coefficient " << c << ", sample " << i;
        }
        EXPECT_NEAR (last, s, 1e-4f);
    }
}

TEST (DspFastPaths, ChannelPairsFilterAsSingleChannels)
{
    for (const int type : { BiquadFilter::highPass, BiquadFilter::lowPass, BiquadFilter::peak })
    {
        BiquadFilter apart (type), together (type);
        apart.prepare (2, 48000.0);
        together.prepare (2, 48000.0);
        Channels a { sine (2000, 440.0, 48000.0, 0.5f), sine (2000, 70.0, 48000.0, 0.8f) };
        Channels b = a;
        Signal frequency (2000);
        for (std::size_t i = 0; i < frequency.size(); ++i)
            frequency[i] = 200.0f + static_cast<float> (i);
        const Signal resonance (2000, 2.0f);
        const BiquadFilterParameters p { ParamValue::perSample (frequency.data()),
                                         ParamValue::perSample (resonance.data()), ParamValue::constant (-4.0f) };
        for (std::size_t pos = 0; pos < 2000; pos += 500)
        {
            BiquadFilterParameters q = p;
            q.frequency.buffer += pos;
            q.resonance.buffer += pos;
            for (std::size_t c = 0; c < 2; ++c)
                apart.process (a[c].data() + pos, 500, c, q);
            float* both[2] = { b[0].data() + pos, b[1].data() + pos };
            together.processChannels (both, 2, 500, q);
        }
        EXPECT_EQ (a, b) << "type " << type;
    }
}

// The detector's high- and low-pass run in one loop; the result is that of one filter after the
// other, sample for sample, whether the settings hold still or ramp, over calls long enough for
// the groups and over single samples (and an empty call). Short calls that step all four
// recursions side by side have tests of their own.
TEST (DspFastPaths, FiltersInSeriesMatchOneAfterTheOther)
{
    struct Case
    {
        const char* what;
        bool ramped;
        std::size_t callLength;
        bool held = false; // one frequency for the whole signal: the taps never change
    };
    const Case cases[] = { { "steady, 512", false, 512 },   { "steady, single samples", false, 1 },
                           { "ramped, 300", true, 300 },    { "steady, 1000", false, 1000 },
                           { "held, 32", false, 32, true }, { "held, 61", false, 61, true },
                           { "held, 64", false, 64, true } };
    for (const auto& k : cases)
    {
        BiquadFilter firstApart (BiquadFilter::highPass), secondApart (BiquadFilter::lowPass);
        BiquadFilter firstFused (BiquadFilter::highPass), secondFused (BiquadFilter::lowPass);
        for (auto* f : { &firstApart, &secondApart, &firstFused, &secondFused })
        {
            f->prepare (2, 48000.0);
            f->blockSize = 1024;
        }
        Channels a { sine (3000, 440.0, 48000.0, 0.5f), sine (3000, 70.0, 48000.0, 0.8f) };
        a[0][1200] = std::numeric_limits<float>::infinity();
        Channels b = a;
        Signal highHz (3000), lowHz (3000);
        for (std::size_t i = 0; i < highHz.size(); ++i)
        {
            highHz[i] = 60.0f + 0.05f * static_cast<float> (i);
            lowHz[i] = 9000.0f - static_cast<float> (i);
        }
        const Signal resonance (3000, 1.5f);
        // The empty call at the end (pos 3000) reads its steady setting from the last sample.
        for (std::size_t pos = 0; pos <= 3000; pos += k.callLength)
        {
            const std::size_t n = std::min (k.callLength, 3000 - pos);
            const auto settings = [&] (const Signal& hz)
            {
                return k.ramped ? BiquadFilterParameters { ParamValue::perSample (hz.data() + pos),
                                                           ParamValue::perSample (resonance.data() + pos),
                                                           ParamValue::constant (0.0f) }
                                : BiquadFilterParameters { ParamValue::constant (
                                                               hz[k.held ? 0 : std::min (pos, hz.size() - 1)]),
                                                           ParamValue::constant (-3.0f), ParamValue::constant (0.0f) };
            };
            float* apart[2] = { a[0].data() + pos, a[1].data() + pos };
            float* fused[2] = { b[0].data() + pos, b[1].data() + pos };
            firstApart.processChannels (apart, 2, n, settings (highHz));
            secondApart.processChannels (apart, 2, n, settings (lowHz));
            BiquadFilter::processChannelsInSeries (firstFused, settings (highHz), secondFused, settings (lowHz), fused,
                                                   2, n);
        }
        // Bit for bit: the non-finite sample leaves NaN for the rest of its call in both.
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_EQ (std::memcmp (a[c].data(), b[c].data(), a[c].size() * sizeof (float)), 0)
                << k.what << ", channel " << c;
    }
}

// The filters run eight samples at a time; every output is the section's own recursion (direct
// form I in double precision, step by step) within double rounding, over calls of any length, with
// poles close to 1 (200 Hz at 192 kHz) as well as far from it, across a coefficient change.
TEST (DspFastPaths, GroupsOfSamplesFollowTheSteps)
{
    struct Case
    {
        const char* what;
        int type;
        float hz;
        double rate;
        std::size_t callLength;
    };
    const Case cases[] = { { "smoother at 48 kHz, 512", BiquadFilter::lowPass, 200.0f, 48000.0, 512 },
                           { "smoother at 192 kHz, odd calls", BiquadFilter::lowPass, 200.0f, 192000.0, 37 },
                           { "high-pass, calls shorter than a group", BiquadFilter::highPass, 1000.0f, 44100.0, 7 },
                           { "high-pass, single samples", BiquadFilter::highPass, 1000.0f, 44100.0, 1 },
                           { "peak, 1000", BiquadFilter::peak, 3000.0f, 48000.0, 1000 } };
    for (const auto& k : cases)
    {
        BiquadFilter filter (k.type);
        filter.prepare (1, k.rate);
        Signal x (4000);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = (i / 700) % 2 == 0 ? 1.0f
                                      : 0.25f + 0.2f * static_cast<float> (std::sin (0.05 * static_cast<double> (i)));
        Signal out = x, expected (x.size());
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (std::size_t pos = 0; pos < x.size(); pos += k.callLength)
        {
            const std::size_t n = std::min (k.callLength, x.size() - pos);
            // The frequency moves once on the way: the memory carries over.
            const BiquadFilterParameters p { ParamValue::constant (pos < 2000 ? k.hz : 1.5f * k.hz),
                                             ParamValue::constant (-3.0f), ParamValue::constant (4.0f) };
            filter.process (out.data() + pos, n, 0, p);
            const auto& c = filter.coefficients; // a0 is 1
            for (std::size_t i = pos; i < pos + n; ++i)
            {
                const double y = static_cast<double> (c.b0) * x[i] + static_cast<double> (c.b1) * x1
                                 + static_cast<double> (c.b2) * x2 - static_cast<double> (c.a1) * y1
                                 - static_cast<double> (c.a2) * y2;
                x2 = x1;
                x1 = x[i];
                y2 = y1;
                y1 = y;
                expected[i] = static_cast<float> (y);
            }
        }
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR (out[i], expected[i], 2e-6f * std::max (1.0f, std::fabs (expected[i])))
                << k.what << ", sample " << i;
    }
}

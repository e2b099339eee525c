// The block-rate shortcuts of the audio path agree with the sample-by-sample definitions they
// stand for: exactly where they only skip repeated work, within float rounding where they take a
// closed form of a recursion.
#include "core/dsp/AttackReleaseEnvelope.h"
#include "core/dsp/BiquadFilter.h"
#include "core/dsp/BufferRoutines.h"
#include "core/dsp/Compressor.h"
#include "core/dsp/OnePoleSmoother.h"

#include "dsp_KernelRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dsptest;

TEST (DspFastPaths, SteadyCurveGivesThePerSampleGains)
{
    // Levels as the detector hands them over: short ramps between long runs of one value.
    Signal level (1000);
    // Four samples step up from -40 dB in 5 dB steps. Then -21.5 dB holds until sample 600, four
    // samples step down from -10 dB, and 3 dB holds to the end.
    for (std::size_t i = 0; i < level.size(); ++i)
        level[i] = i < 4 ? -40.0f + 5.0f * static_cast<float> (i) : (i < 600 ? -21.5f : (i < 604 ? -10.0f - static_cast<float> (i - 600) : 3.0f));
    // An infinite level inside a steady run checks that the constant path handles it the same way
    // as the per-sample path.
    level[700] = std::numeric_limits<float>::infinity();

    struct Case { float T, R, W; };
    // The cases are a soft knee, a near-hard knee at ratio 60, and ratio 1, where the curve asks
    // for no reduction.
    for (const auto& k : { Case { -20, 4, 6 }, Case { -30, 60, 0.01f }, Case { -10, 1, 12 } })
    {
        Compressor c;
        // Per-sample buffers that hold one value everywhere make both parameter forms describe the
        // same curve, so the gains must match bit for bit.
        const Signal T (level.size(), k.T), R (level.size(), k.R), W (level.size(), k.W);
        CompressorParameters perSample, steady;
        perSample.threshold = ParamValue::perSample (T.data());
        perSample.ratio = ParamValue::perSample (R.data());
        perSample.knee = ParamValue::perSample (W.data());
        steady.threshold = ParamValue::constant (k.T);
        steady.ratio = ParamValue::constant (k.R);
        steady.knee = ParamValue::constant (k.W);

        Signal a (level.size()), b (level.size());
        c.computeGain (level.data(), a.data(), level.size(), perSample);
        c.computeGain (level.data(), b.data(), level.size(), steady);
        for (std::size_t i = 0; i < level.size(); ++i)
            ASSERT_EQ (a[i], b[i]) << "threshold " << k.T << ", sample " << i;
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
            // The state is flushed to 0 only when both it and the target are at or below the
            // floor. A target above the floor always lets the state move.
            s = (s <= AttackReleaseEnvelope::silenceFloor && g <= AttackReleaseEnvelope::silenceFloor) ? 0.0f : s;
            out[i] = s;
        }
        return s;
    };

    struct Case { float target, state, attack, release; const char* what; };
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
        // The first two samples form a ramp, so the closed form has to take over from a state that
        // differs from the run's steady target.
        target[0] = 1.0f; // a short ramp before the run, as after a level change
        target[1] = 0.7f;
        const float last = step (target, k.attack, k.release, k.state, expected);
        const float s = AttackReleaseEnvelope::follow (target.data(), out.data(), out.size(), k.attack, k.release, k.state);
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            ASSERT_NEAR (out[i], expected[i], 2e-6f) << k.what << ", sample " << i;
            // Closeness alone would let a tiny nonzero value stand for an exact zero, so where
            // zeros fall must match as well.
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
    // A coefficient of 1 makes the output equal the input. The slowest coefficient, 1/4800, barely
    // moves from -3 over 1003 samples.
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
    // Each filter type runs the same input through two routes: one channel at a time through
    // `process`, and both channels together through `processChannels`.
    for (const int type : { int (BiquadFilter::highPass), int (BiquadFilter::lowPass), int (BiquadFilter::peak) })
    {
        BiquadFilter apart (type), together (type);
        apart.prepare (2, 48000.0);
        together.prepare (2, 48000.0);
        Channels a { sine (2000, 440.0, 48000.0, 0.5f), sine (2000, 70.0, 48000.0, 0.8f) };
        Channels b = a;
        Signal frequency (2000);
        // The frequency values sweep from 200 to 2199, one step per sample, so the taps change
        // within every chunk.
        for (std::size_t i = 0; i < frequency.size(); ++i)
            frequency[i] = 200.0f + static_cast<float> (i);
        const Signal resonance (2000, 2.0f);
        const BiquadFilterParameters p { ParamValue::perSample (frequency.data()), ParamValue::perSample (resonance.data()),
                                         ParamValue::constant (-4.0f) };
        // The input is split into four 500-sample chunks. Each chunk's parameter buffers are
        // advanced by `pos`, so both routes read the same slice of the sweep.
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
        // The comparison is exact, so pairing the channels may not change even the rounding of any
        // sample.
        EXPECT_EQ (a, b) << "type " << type;
    }
}

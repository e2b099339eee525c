/*
 * Unit tests for the processing blocks: the time-constant coefficient, gain, peak meter, simple
 * delay, biquad filter and dry/wet mix. Each block is driven through its process or compute calls
 * on small Signal buffers, and the result is checked against values worked out here. Several tests
 * split one long signal into calls of varied lengths, so that state carried between calls must
 * give the same result as a single pass. The meter and filter tests compare against independent
 * computations: a brute-force window peak, and the magnitude response evaluated from the
 * coefficients.
 */
#include "core/dsp/BiquadFilter.h"
#include "core/dsp/BufferRoutines.h"
#include "core/dsp/DryWet.h"
#include "core/dsp/Gain.h"
#include "core/dsp/PeakMeter.h"
#include "core/dsp/SimpleDelay.h"

#include "KernelRig.h"

#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <random>

using namespace dsptest;

namespace
{
constexpr double pi = 3.14159265358979323846;

// |H| in dB of a section at a frequency, from its coefficients.
double responseDb (const BiquadCoefficients& c, double freq)
{
    // Normalised angular frequency in radians per sample; for example, 1000 Hz at 48000 Hz gives
    // about 0.1309.
    const double w = 2.0 * pi * freq / c.sampleRate;
    // z1 and z2 are e^{-jw} and e^{-2jw}, the one- and two-sample delays on the unit circle where
    // the transfer function is evaluated.
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = std::polar (1.0, -2.0 * w);
    // The float coefficients are widened to double before the complex sums. The leading 1 in the
    // denominator means a0 is taken as already divided out.
    const auto num = static_cast<double> (c.b0) + static_cast<double> (c.b1) * z1 + static_cast<double> (c.b2) * z2;
    const auto den = 1.0 + static_cast<double> (c.a1) * z1 + static_cast<double> (c.a2) * z2;
    return gainToDb (std::abs (num / den));
}
} // namespace

TEST (DspBufferRoutines, TimeConstantCoefficient)
{
    // A zero time constant must give exactly 1.
    EXPECT_EQ (timeConstantCoefficient (0.0f, 48000.0), 1.0f);
    // 0.001 and 0.01 at 48 kHz are expected to give the same coefficient.
    EXPECT_EQ (timeConstantCoefficient (0.001f, 48000.0), timeConstantCoefficient (0.01f, 48000.0));
    // The expected 1/480 equals one over 10 × 48 = 480, the number of samples in 10 ms at 48 kHz.
    EXPECT_FLOAT_EQ (timeConstantCoefficient (10.0f, 48000.0), 1.0f / 480.0f);
}

TEST (DspGain, ConstantAndPerSampleGains)
{
    Gain gain;
    struct Case
    {
        float db;
        float factor;
    };
    // Each case pairs a dB value with its linear factor 10^(dB/20): +20 dB gives 10 and -6.0206 dB
    // gives 0.5. The same gain is fed once as a constant and once as a per-sample array, so both
    // paths must agree.
    for (const Case c : { Case { 0.0f, 1.0f }, Case { 20.0f, 10.0f }, Case { -20.0f, 0.1f }, Case { -6.0206f, 0.5f } })
    {
        Signal a (100, 0.3f), b (100, 0.3f), dbs (100, c.db);
        gain.process (a.data(), a.size(), { ParamValue::constant (c.db) });
        gain.process (b.data(), b.size(), { ParamValue::perSample (dbs.data()) });
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            // The tolerance scales with the factor, so the +20 dB case (0.3 becomes 3.0) is held
            // to the same relative error as the others.
            ASSERT_NEAR (a[i], 0.3f * c.factor, 1e-5f * c.factor) << c.db;
            ASSERT_NEAR (b[i], 0.3f * c.factor, 1e-5f * c.factor) << c.db;
        }
    }
}

TEST (DspPeakMeter, LevelsAndOffset)
{
    // With false the meter reads plain dB floored at -120. With true it reads 100 dB higher,
    // floored at 0, matching the formula in the next test.
    PeakMeter plain (false), offset (true);
    Signal silence (512, 0.0f);
    plain.process (silence.data(), silence.size(), 0, {});
    offset.process (silence.data(), silence.size(), 0, {});
    // -120 dB is 20·log10(1e-6). With the offset, -120 + 100 is negative and is floored to 0.
    EXPECT_FLOAT_EQ (plain.levels[0], -120.0f);
    EXPECT_FLOAT_EQ (offset.levels[0], 0.0f);

    Signal full (512, 0.0f);
    // A single negative full-scale sample is metered by magnitude, so it reads 0 dB plain and 100
    // with the offset.
    full[300] = -1.0f;
    plain.process (full.data(), full.size(), 1, {});
    offset.process (full.data(), full.size(), 1, {});
    EXPECT_FLOAT_EQ (plain.levels[1], 0.0f);
    EXPECT_FLOAT_EQ (offset.levels[1], 100.0f);
    EXPECT_FLOAT_EQ (plain.levels[0], -120.0f) << "channels are metered apart";

    // A call of 4096 samples leaves the peak of its last 1024.
    Signal block (4096, 0.01f);
    // The 1.0 spike at sample 100 falls outside the last 1024 samples (3072 to 4095), while 0.5 at
    // sample 3500 falls inside, so the level is about -6.02 dB.
    block[100] = 1.0f;
    block[3500] = 0.5f;
    PeakMeter m (false);
    m.process (block.data(), block.size(), 0, {});
    EXPECT_NEAR (m.levels[0], gainToDb (0.5), 1e-4);
}

// The level after each call is the peak of the last 1024 samples seen, whatever the lengths of
// the calls: checked against the definition over a long random signal, for one channel and for
// two linked ones (the larger magnitude of the two at each sample), with and without NaN samples,
// which the peak passes over.
TEST (DspPeakMeter, MatchesTheLast1024SamplesForAnyCallLengths)
{
    struct Case
    {
        bool linked;
        bool withNaN;
    };
    for (const Case c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        // A fixed seed keeps the signal and the call lengths repeatable, so a failure reproduces.
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> amp (-1.0f, 1.0f);
        std::uniform_int_distribution<int> len (1, 5000);
        std::uniform_real_distribution<float> scale (0.0f, 1.0f);
        std::uniform_int_distribution<int> oneIn (0, 200);

        PeakMeter meter (true);
        Signal history; // the larger magnitude at each sample, NaN where both are NaN
        for (int call = 0; call < 400; ++call)
        {
            // Every fifth call draws up to 5000 samples, longer than the window. The other calls
            // draw 1 to 64 samples, so the window often spans many calls.
            const auto n = static_cast<std::size_t> (call % 5 == 0 ? len (rng) : len (rng) % 64 + 1);
            // The product of two uniform values skews the scale toward small values, so the level
            // ranges widely, down to near the floor.
            const float s = scale (rng) * scale (rng);
            Signal left (n), right (n);
            for (std::size_t i = 0; i < n; ++i)
            {
                // When withNaN is set, about one sample in 201 on each channel is NaN.
                left[i] = c.withNaN && oneIn (rng) == 0 ? std::numeric_limits<float>::quiet_NaN() : amp (rng) * s;
                right[i] = c.withNaN && oneIn (rng) == 0 ? std::numeric_limits<float>::quiet_NaN() : amp (rng) * s;
            }
            if (c.linked)
            {
                const float* channels[2] = { left.data(), right.data() };
                meter.processLinked (channels, 2, n);
            }
            else
            {
                meter.process (left.data(), n, 0, {});
            }
            for (std::size_t i = 0; i < n; ++i)
            {
                const float a = std::fabs (left[i]), b = std::fabs (right[i]);
                // This mirrors what the meter should see. Unlinked, only the left channel counts.
                // Linked, the larger magnitude is taken, falling back to the other channel when
                // one is NaN; the entry is NaN only when both are.
                history.push_back (! c.linked || std::isnan (b) ? a : (std::isnan (a) ? b : std::max (a, b)));
            }

            // The window is the last 1024 entries, or all of them before 1024 samples have been
            // seen.
            const std::size_t from = history.size() > 1024 ? history.size() - 1024 : 0;
            // Starting at 0 makes an all-NaN window read as silence.
            float expected = 0.0f;
            for (std::size_t i = from; i < history.size(); ++i)
                if (! std::isnan (history[i]))
                    expected = std::max (expected, history[i]);
            // This uses the same scale as the offset meter: a 1e-6 floor (-120 dB), plus 100, then
            // floored at 0.
            const float level = std::max (20.0f * std::log10 (std::max (expected, 1e-6f)) + 100.0f, 0.0f);
            ASSERT_NEAR (meter.levels[0], level, 1e-4f)
                << "call " << call << " of " << n << " samples, linked " << c.linked << ", NaN " << c.withNaN;
        }
    }
}

TEST (DspSimpleDelay, DelaysAClickExactlyAcrossAnyCallLengths)
{
    struct Case
    {
        std::int64_t delay;
        std::size_t callLength;
    };
    // Call lengths range from 1 sample to more than the whole signal. A delay of 0 must pass the
    // input straight through, and a delay of 4999 with calls of 100 makes each output come from
    // about 50 calls earlier.
    const Case cases[] = { { 48, 1 },    { 48, 7 },     { 48, 64 },     { 48, 1000 }, { 48, 4999 },
                           { 48, 6000 }, { 959, 4096 }, { 959, 12000 }, { 0, 333 },   { 4999, 100 } };
    for (const auto& c : cases)
    {
        SimpleDelay delay;
        delay.prepare (1, 48000.0);
        const std::size_t total = 20000;
        Signal x (total, 0.0f);
        // Two clicks of different value catch an output at the wrong index or with the wrong
        // sample. 15000 + 4999 = 19999, so even the longest delay keeps both clicks inside the
        // 20000 samples.
        x[1234] = 1.0f;
        x[15000] = -0.5f;
        // The last call is shortened to whatever remains of the 20000 samples.
        for (std::size_t p = 0; p < total; p += c.callLength)
            delay.process (x.data() + p, std::min (c.callLength, total - p), 0, { c.delay });
        for (std::size_t i = 0; i < total; ++i)
        {
            const auto d = static_cast<std::size_t> (c.delay);
            const float expected = i == 1234 + d ? 1.0f : (i == 15000 + d ? -0.5f : 0.0f);
            // Exact equality: an integer delay must copy samples unchanged.
            ASSERT_EQ (x[i], expected) << "delay " << c.delay << ", calls of " << c.callLength << ", sample " << i;
        }
    }
}

TEST (DspSimpleDelay, ResetClearsTheHistory)
{
    SimpleDelay delay;
    delay.prepare (1, 48000.0);
    Signal x (100, 1.0f);
    delay.process (x.data(), x.size(), 0, { 50 });
    // After reset, the ones written earlier must not come out of the 50-sample delay into the
    // silent block.
    delay.reset();
    Signal y (100, 0.0f);
    delay.process (y.data(), y.size(), 0, { 50 });
    EXPECT_EQ (peakOf (y, 0, y.size()), 0.0f);
}

// Responses of the eight types at the frequencies where the designs are defined.
TEST (DspBiquadFilter, ResponsesOfEveryType)
{
    struct Case
    {
        int type;
        float f, r, g;
        double at;
        double expectedDb;
        const char* what;
    };
    // The resonance argument is the response in dB at the cutoff, so -3 gives the usual -3 dB
    // point.
    const float q3 = -3.0f;
    // Each case gives the type, frequency, resonance, gain, frequency to measure at and expected
    // dB. As these cases show, shelves take their boost or cut from the resonance argument and
    // peaks take it from the gain. 24000 Hz is Nyquist at 48 kHz.
    const Case cases[] = {
        { BiquadFilter::lowPass, 200.0f, q3, 0.0f, 0.0, 0.0, "low-pass: unit gain at DC" },
        { BiquadFilter::lowPass, 1000.0f, q3, 0.0f, 1000.0, -3.0, "low-pass: Q at the cutoff" },
        { BiquadFilter::lowPass, 1000.0f, 6.0f, 0.0f, 1000.0, 6.0, "low-pass: resonance at the cutoff" },
        { BiquadFilter::highPass, 1000.0f, q3, 0.0f, 24000.0, 0.0, "high-pass: unit gain at Nyquist" },
        { BiquadFilter::highPass, 1000.0f, 0.0f, 0.0f, 1000.0, 0.0, "high-pass: Q 1 at the cutoff" },
        { BiquadFilter::bandPass, 2000.0f, 0.0f, 0.0f, 2000.0, 0.0, "band-pass: unit gain at the centre" },
        { BiquadFilter::peak, 1000.0f, 0.0f, 6.0f, 1000.0, 6.0, "peak boost" },
        { BiquadFilter::peak, 1000.0f, 0.0f, -6.0f, 1000.0, -6.0, "peak cut" },
        { BiquadFilter::lowShelf, 500.0f, 6.0f, 0.0f, 0.0, 6.0, "low shelf boost at DC" },
        { BiquadFilter::lowShelf, 500.0f, -6.0f, 0.0f, 0.0, -6.0, "low shelf cut at DC" },
        { BiquadFilter::highShelf, 5000.0f, 6.0f, 0.0f, 24000.0, 6.0, "high shelf boost at Nyquist" },
        { BiquadFilter::highShelf, 5000.0f, -6.0f, 0.0f, 24000.0, -6.0, "high shelf cut at Nyquist" },
        { BiquadFilter::allPass, 1000.0f, 0.0f, 0.0f, 3000.0, 0.0, "all-pass" },
    };
    for (const auto& c : cases)
    {
        BiquadCoefficients coeffs;
        coeffs.sampleRate = 48000.0f;
        BiquadFilter::computeCoefficients (coeffs, c.f, c.r, c.g, c.type);
        EXPECT_NEAR (responseDb (coeffs, c.at), c.expectedDb, 0.01) << c.what;
    }

    BiquadCoefficients notch;
    notch.sampleRate = 48000.0f;
    BiquadFilter::computeCoefficients (notch, 1000.0f, 0.0f, 0.0f, BiquadFilter::notch);
    // An ideal notch has no finite depth at its centre, so only a bound of -60 dB is checked.
    EXPECT_LT (responseDb (notch, 1000.0), -60.0);

    BiquadCoefficients untouched;
    untouched.b0 = 0.5f;
    // Type 8 is not one of the types above, and computeCoefficients must leave b0 and a1 as they
    // were.
    BiquadFilter::computeCoefficients (untouched, 1000.0f, 0.0f, 0.0f, 8);
    EXPECT_EQ (untouched.b0, 0.5f);
    EXPECT_EQ (untouched.a1, 0.0f);
}

// The filter as it runs: a sine at the cutoff comes out at the resonance in dB, on every channel.
TEST (DspBiquadFilter, FiltersASineAtTheCutoff)
{
    for (const float res : { -3.0f, 0.0f, 6.0f })
        for (const int type : { BiquadFilter::lowPass, BiquadFilter::highPass })
        {
            BiquadFilter f (type);
            f.prepare (2, 48000.0);
            for (std::size_t c = 0; c < 2; ++c)
            {
                // One second of a 1000 Hz sine at amplitude 0.5 is built afresh for each channel,
                // so each channel filters its own copy through its own state.
                Signal s = sine (48000, 1000.0, 48000.0, 0.5f);
                // The sine is fed in calls of 480 samples, 10 ms each.
                for (std::size_t p = 0; p < s.size(); p += 480)
                    f.process (
                        s.data() + p, 480, c,
                        { ParamValue::constant (1000.0f), ParamValue::constant (res), ParamValue::constant (0.0f) });
                // Only the second half is measured, after the start transient. RMS × √2 / 0.5
                // turns the RMS back into gain relative to the input peak; for example, an output
                // RMS of 0.3536 gives 1.0, which is 0 dB.
                EXPECT_NEAR (gainToDb (rms (s, 24000, 48000) * std::sqrt (2.0) / 0.5), res, 0.02)
                    << "type " << type << " resonance " << res << " channel " << c;
            }
        }
}

TEST (DspBiquadFilter, ComputesCoefficientsOnlyWhenAnInputChanges)
{
    BiquadFilter f (BiquadFilter::lowPass);
    f.prepare (1, 48000.0);
    Signal s (256, 0.1f);
    const BiquadFilterParameters p { ParamValue::constant (500.0f), ParamValue::constant (-3.0f),
                                     ParamValue::constant (0.0f) };
    f.process (s.data(), s.size(), 0, p);
    f.process (s.data(), s.size(), 0, p);
    // Two calls with identical constant inputs compute the coefficients only once.
    EXPECT_EQ (f.coefficientUpdates, 1u);

    f.prepare (1, 96000.0);
    f.process (s.data(), s.size(), 0, p);
    EXPECT_EQ (f.coefficientUpdates, 2u) << "a new sample rate forces a new computation";
    EXPECT_EQ (f.coefficients.sampleRate, 96000.0f);

    // Per-sample frequency and resonance: at most once per blockSize samples.
    Signal freq (256), res (256, -3.0f);
    for (std::size_t i = 0; i < freq.size(); ++i)
        freq[i] = 500.0f + static_cast<float> (i);
    // 256 samples in blocks of 64 start at 500, 564, 628 and 692 Hz. The first block matches the
    // previous 500 Hz at -3, so only 3 new computations occur, taking the count from 2 to 5.
    f.blockSize = 64;
    f.process (
        s.data(), s.size(), 0,
        { ParamValue::perSample (freq.data()), ParamValue::perSample (res.data()), ParamValue::constant (0.0f) });
    EXPECT_EQ (f.coefficientUpdates, 5u) << "the first stretch repeats the last inputs";
}

// A coefficient change keeps the filter memory: the output carries on without a jump.
TEST (DspBiquadFilter, MemoryCarriesOverACoefficientChange)
{
    BiquadFilter f (BiquadFilter::lowPass);
    f.prepare (1, 48000.0);
    // With a constant 0.8 input, the 300 Hz low-pass has settled to its unit DC gain by sample
    // 2399.
    Signal s = constant (4800, 0.8f);
    f.process (s.data(), 2400, 0,
               { ParamValue::constant (300.0f), ParamValue::constant (-3.0f), ParamValue::constant (0.0f) });
    // The second half moves the cutoff to 320 Hz, yet its first output must stay near 0.8.
    f.process (s.data() + 2400, 2400, 0,
               { ParamValue::constant (320.0f), ParamValue::constant (-3.0f), ParamValue::constant (0.0f) });
    EXPECT_NEAR (s[2399], 0.8f, 1e-4f);
    EXPECT_NEAR (s[2400], 0.8f, 1e-3f) << "a restarted filter would fall to near zero here";

    f.reset();
    Signal t = constant (1, 0.8f);
    // From zeroed state, a 320 Hz low-pass would output far below 0.8 on its first sample, so this
    // single sample tells whether the memory was kept.
    f.process (t.data(), 1, 0,
               { ParamValue::constant (320.0f), ParamValue::constant (-3.0f), ParamValue::constant (0.0f) });
    EXPECT_NEAR (t[0], 0.8f, 1e-3f) << "reset keeps the filter memory";
}

TEST (DspDryWet, LinearMix)
{
    DryWet mix;
    // With crossfade turned off, the linear mix is used.
    mix.crossfade = false;
    // 150 and -20 lie outside 0 to 100 and are expected to act as 100 and 0.
    Signal percent { 0.0f, 50.0f, 100.0f, 150.0f, -20.0f };
    Signal dry (5, 1.0f), wet (5, 3.0f), out (5);
    mix.computeGains (percent.data(), percent.size());
    mix.apply (dry.data(), wet.data(), out.data(), out.size());
    // The linear mix gives out = dry + (wet - dry) × p / 100; for example, 50% gives 1 + 2 × 0.5 =
    // 2.
    const float expected[] = { 1.0f, 2.0f, 3.0f, 3.0f, 1.0f };
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (out[i], expected[i]) << percent[i] << "%";

    // The crossfade law (not used by the kernel): both gains 1 at the middle.
    DryWet fade;
    fade.powerLaw = false;
    // Only the first three percentages are used: 0, 50 and 100.
    fade.computeGains (percent.data(), 3);
    EXPECT_FLOAT_EQ (fade.dryGain[1], 1.0f);
    EXPECT_FLOAT_EQ (fade.wetGain[1], 1.0f);
    EXPECT_FLOAT_EQ (fade.wetGain[0], 0.0f);
}

/*
 * Tests the compressor's static gain curve, its attack/release envelope, make-up gain, look-ahead,
 * reset and level detection. The `settings` helper builds parameters that are constant over a
 * block. `BlockRig` feeds one mono signal to both channels of the detector and main buffers in
 * chunks, runs `processDynamics`, and gathers channel 0 of the main and dry outputs. `curveDb`
 * asks the curve alone for one level. Several tests then read the compressor's internal state,
 * such as `envelope.state`, `makeUp.makeUpDb`, `level.restarts` and `targetGain`, after a run.
 */
#include "core/dsp/AttackReleaseEnvelope.h"
#include "core/dsp/BufferRoutines.h"
#include "core/dsp/Compressor.h"
#include "core/params/ParameterTypes.h"

#include "KernelRig.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dsptest;

namespace
{
// Builds parameters that stay constant over the block. By default it uses a 2 ms attack, a 50 ms
// release and no look-ahead.
CompressorParameters settings (float threshold, float ratio, float knee, float attack = 2.0f, float release = 50.0f,
                               int lookAhead = 0)
{
    CompressorParameters p;
    p.threshold = ParamValue::constant (threshold);
    p.ratio = ParamValue::constant (ratio);
    p.knee = ParamValue::constant (knee);
    p.attack = ParamValue::constant (attack);
    p.release = ParamValue::constant (release);
    p.lookAheadSamples = lookAhead;
    return p;
}

// Runs a stereo signal (the same on both channels, detector = main) through a compressor block.
struct BlockRig
{
    // Prepares two channels at the given rate, matching the two channels that `run` always feeds.
    explicit BlockRig (double rate = 48000.0) { compressor.prepare (2, rate); }

    Signal run (const Signal& input, const CompressorParameters& p, std::size_t blockSize = 256,
                Signal* dryOut = nullptr)
    {
        // Each chunk is copied into the 4096-sample member buffers, so `blockSize` must not exceed
        // 4096.
        Signal out (input.size()), dryAll (input.size());
        for (std::size_t pos = 0; pos < input.size(); pos += blockSize)
        {
            // The last chunk may be shorter. For example, 4800 samples in blocks of 256 end with a
            // 192-sample chunk.
            const std::size_t k = std::min (blockSize, input.size() - pos);
            for (int c = 0; c < 2; ++c)
            {
                std::copy_n (input.begin() + static_cast<std::ptrdiff_t> (pos), k, detector[c].begin());
                std::copy_n (input.begin() + static_cast<std::ptrdiff_t> (pos), k, main[c].begin());
            }
            float* det[2] = { detector[0].data(), detector[1].data() };
            float* mn[2] = { main[0].data(), main[1].data() };
            float* dr[2] = { dry[0].data(), dry[1].data() };
            // The result is read back from `main` afterwards, so the main buffers double as the
            // output.
            compressor.processDynamics (det, mn, mn, dr, k, p);
            std::copy_n (main[0].begin(), k, out.begin() + static_cast<std::ptrdiff_t> (pos));
            std::copy_n (dry[0].begin(), k, dryAll.begin() + static_cast<std::ptrdiff_t> (pos));
        }
        if (dryOut != nullptr)
            *dryOut = dryAll;
        return out;
    }

    Compressor compressor;
    // These fixed 4096-sample buffers are reused for every chunk, and the compressor's own state
    // carries over between calls and between `run`s.
    Signal detector[2] { Signal (4096), Signal (4096) };
    Signal main[2] { Signal (4096), Signal (4096) };
    Signal dry[2] { Signal (4096), Signal (4096) };
};

double curveDb (Compressor& c, float levelDb, const CompressorParameters& p)
{
    float gain = 0.0f;
    // Passes a single sample through the curve and turns the linear gain it returns into dB.
    c.curve.process (&levelDb, &gain, 1, p.threshold, p.ratio, p.knee);
    return gainToDb (gain);
}
} // namespace

TEST (DspCompressorCurve, StaticCurveAndKnee)
{
    Compressor c;
    struct Case
    {
        float T, R, W, level;
        double expectedDb;
        const char* what;
    };
    const Case cases[] = {
        { -20, 4, 6, -40, 0.0, "below the knee: unchanged" },
        { -20, 4, 6, -10, -7.5, "10 dB over: -7.5 dB" },
        { -20, 4, 6, -20, -1.125, "at the threshold, inside the knee" },
        { -20, 4, 6, -14, -4.5, "top of the knee" },
        { -20, 4, 6, -26, 0.0, "bottom of the knee" },
        { -20, 4, 6, -23, -0.28125, "lower half of the knee" },
        { -30, 2, 0.01f, -10, -10.0, "hard knee, ratio 2" },
        { -10, 1, 6, 0, 0.0, "ratio 1 gives no reduction" },
        { -60, 60, 6, 140, -90.0, "200 dB over with ratio 60 is held at -90 dB" },
    };
    for (const auto& k : cases)
        EXPECT_NEAR (curveDb (c, k.level, settings (k.T, k.R, k.W)), k.expectedDb, 0.01) << k.what;

    EXPECT_NEAR (curveDb (c, std::numeric_limits<float>::infinity(), settings (-20, 4, 6)), -90.0, 0.01)
        << "an infinite level asks for the deepest reduction instead of a NaN";
}

TEST (DspCompressorEnvelope, AttackZeroJumpsAndSilenceIsHeldAtZero)
{
    Signal target (8, 0.25f), out (8);
    // Attack is chosen when the target is below the state. A coefficient of 1 covers the whole
    // step from 1.0 down to 0.25 in one sample.
    const float s = AttackReleaseEnvelope::follow (target.data(), out.data(), 8, 1.0f, 0.001f, 1.0f);
    EXPECT_EQ (out[0], 0.25f) << "attack 0 ms reaches the target within one sample";
    EXPECT_EQ (s, 0.25f);

    Signal silent (64, 0.00003f);
    // Traced through the step: the state goes 0.0001 → 0.000065 in the first sample, still above
    // the 0.00005 floor. It then goes to 0.0000475, and with the target also below the floor it is
    // flushed to 0.
    AttackReleaseEnvelope::follow (silent.data(), out.data(), 8, 0.5f, 0.001f, 0.0001f);
    EXPECT_GT (out[0], 0.0f);
    EXPECT_EQ (out[1], 0.0f) << "at or below 0.00005 with a silent target the envelope is exactly 0";
    EXPECT_EQ (out[7], 0.0f);
}

// The fault this guards: with the envelope flushed to zero whenever it is at or below the floor,
// a release step smaller than the floor was flushed again every sample, and the wet path stayed
// silent for good. Now any target above the floor moves the envelope up, however long the release.
TEST (DspCompressorEnvelope, NeverSticksAtSilenceWhileGainIsAskedFor)
{
    // 200 blocks of 4096 samples at 192 kHz last about 4.27 s, a little over two 2-second time
    // constants. From 0 the state should therefore reach about 1 - e^-2.13 ≈ 0.88.
    const float releaseCoefficient = timeConstantCoefficient (2000.0f, 192000.0); // the slowest release
    Signal target (4096, 1.0f), out (4096);
    float s = 0.0f;
    for (int block = 0; block < 200; ++block)
        s = AttackReleaseEnvelope::follow (target.data(), out.data(), out.size(), 1.0f, releaseCoefficient, s);
    EXPECT_GT (s, 0.85f) << "about two time constants: 1 - e^-2";
    EXPECT_LT (s, 0.9f);
}

TEST (DspCompressor, ANewBlockAppliesNoReductionBelowTheThreshold)
{
    BlockRig rig;
    // 0.01 is -40 dB, below the knee's bottom at -26 dB, so the gain must be 1 from the very first
    // sample.
    const Signal out = rig.run (constant (4800, 0.01f), settings (-20, 4, 6, 2.0f, 2000.0f));
    for (const float v : out)
        ASSERT_NEAR (v, 0.01f, 1e-6f) << "no fade-in from a silent envelope";
}

TEST (DspCompressor, AttackAndReleaseFollowTheirTimeConstants)
{
    struct Case
    {
        float attackMs, releaseMs;
    };
    for (const auto& k : { Case { 10.0f, 100.0f }, Case { 50.0f, 300.0f } })
    {
        const double rate = 48000.0;
        BlockRig rig (rate);
        // -40 dB for 0.5 s, 0 dB for 1 s, -40 dB for 2 s; threshold -20, ratio 4, hard knee: 15 dB
        // of reduction while loud.
        const std::size_t a = 24000, b = 72000, n = 168000;
        Signal in (n, 0.01f);
        for (std::size_t i = a; i < b; ++i)
            in[i] = 1.0f;
        // Blocks of 64 samples. Without look-ahead the output lines up with the input, so out/in
        // is the applied gain.
        const Signal out = rig.run (in, settings (-20, 4, 0.01f, k.attackMs, k.releaseMs), 64);

        // -15 dB is a linear gain of about 0.178, which puts the attack mark near 0.48 and the
        // release mark near 0.70.
        const float loudGain = dbToGain (-15.0);
        // Attack: the gain covers 1 - 1/e of its way down after about the attack time (plus the
        // smoothing filter's short delay).
        const float attackMark = 1.0f - (1.0f - loudGain) * 0.6321f;
        std::size_t i = a;
        while (i < b && out[i] / in[i] > attackMark)
            ++i;
        EXPECT_NEAR ((static_cast<double> (i - a)) / rate * 1000.0, k.attackMs, 1.5) << "attack";
        EXPECT_NEAR (out[b - 1] / in[b - 1], loudGain, 1e-3f);

        // Release: the detector holds the peak for its 1024-sample window, then the gain covers
        // 1 - 1/e of its way back up after about the release time.
        const float releaseMark = loudGain + (1.0f - loudGain) * 0.6321f;
        std::size_t j = b;
        while (j < n && out[j] / in[j] < releaseMark)
            ++j;
        EXPECT_NEAR ((static_cast<double> (j - b) - 1024.0) / rate * 1000.0, k.releaseMs, 2.0) << "release";
    }
}

TEST (DspCompressorMakeUp, EachModeAndTheSidechain)
{
    const CompressorParameters p = settings (-20, 4, 6, 0.0f, 50.0f);
    struct Case
    {
        int mode;
        bool sidechain;
        double expectedMakeUpDb;
    };
    const Case cases[] = { { MakeUpGain::off, false, 0.0 },
                           { MakeUpGain::passive, false, 7.5 },
                           { MakeUpGain::active, false, 7.5 },
                           { MakeUpGain::passive, true, 0.0 },
                           { MakeUpGain::active, true, 0.0 } };
    for (const auto& k : cases)
    {
        BlockRig rig;
        rig.compressor.makeUp.mode = k.mode;
        rig.compressor.makeUp.keyedBySidechain = k.sidechain;
        // 0 dBFS: 20 dB over, -15 dB of gain; active make-up follows the applied reduction.
        const Signal out = rig.run (constant (96000, 1.0f), p);
        // The table's 7.5 dB for active mode is overridden here. Without a sidechain, active
        // make-up should equal the 15 dB reduction actually applied.
        const double expected = k.mode == MakeUpGain::active && ! k.sidechain ? 15.0 : k.expectedMakeUpDb;
        EXPECT_NEAR (rig.compressor.makeUp.makeUpDb, expected, 0.02)
            << "mode " << k.mode << " sidechain " << k.sidechain;
        // The output is the curve's -15 dB plus the make-up. For example, passive without a
        // sidechain ends at -7.5 dB.
        EXPECT_NEAR (gainToDb (out.back()), -15.0 + expected, 0.03) << "mode " << k.mode;
    }
}

TEST (DspCompressorMakeUp, PassiveToActiveStartsFromThePassiveValue)
{
    BlockRig rig;
    rig.compressor.makeUp.mode = MakeUpGain::passive;
    // The signal is far below the threshold, yet the passive make-up is 7.5 dB, so it comes from
    // the parameters alone and not from the signal.
    rig.run (constant (4800, 0.01f), settings (-20, 4, 6));
    EXPECT_NEAR (rig.compressor.makeUp.makeUpDb, 7.5f, 1e-4f);
    rig.compressor.makeUp.mode = MakeUpGain::active;
    // A single sample after switching to active leaves the make-up within 0.01 dB of the passive
    // 7.5 dB instead of jumping to the signal's own value.
    rig.run (constant (1, 0.01f), settings (-20, 4, 6));
    EXPECT_NEAR (rig.compressor.makeUp.makeUpDb, 7.5f, 0.01f);
}

// The fault this guards: active make-up from a zero envelope answered up to +120 dB. It now never
// exceeds the deepest reduction the curve has asked for so far.
TEST (DspCompressorMakeUp, ActiveMakeUpNeverExceedsTheReductionAskedFor)
{
    struct Case
    {
        float release;
        std::vector<float> levels;
    };
    const Case cases[] = {
        { 2000.0f, { 0.01f, 0.01f, 0.01f } },             // nothing asked for
        { 2000.0f, { 1.0f, 0.0001f, 0.0001f, 0.0001f } }, // a burst, then near silence
        { 50.0f, { 1e6f, 1e-6f, 1e-6f, 0.5f } },          // deepest reduction, then silence
        { 800.0f, { 0.0f, 0.0f, 0.3f, 0.0f } },
    };
    for (const auto& k : cases)
    {
        BlockRig rig;
        rig.compressor.makeUp.mode = MakeUpGain::active;
        // Threshold -60, ratio 60, hard knee and a 0.1 ms attack, so even moderate levels ask for
        // deep reduction. A level of 1e6 (+120 dB) hits the -90 dB limit.
        const auto p = settings (-60, 60, 0.01f, 0.1f, k.release);
        double deepestAsked = 0.0;
        for (const float level : k.levels)
            for (int block = 0; block < 200; ++block)
            {
                rig.run (constant (256, level), p);
                for (std::size_t i = 0; i < 256; ++i)
                    deepestAsked = std::max (deepestAsked, -gainToDb (rig.compressor.targetGain[i]));
                ASSERT_LE (rig.compressor.makeUp.makeUpDb, deepestAsked + 0.01) << "release " << k.release;
                for (std::size_t i = 0; i < 256; ++i)
                    ASSERT_GE (rig.compressor.envelope.gains()[i], 0.0f) << "the smoothed gain never turns negative";
            }
    }
}

TEST (DspCompressor, ResetClearsTheLookAheadButKeepsTheReduction)
{
    BlockRig rig;
    const auto p = settings (-20, 4, 6, 0.0f, 50.0f, 240);
    // The attack is 0 and the signal sits at 0 dBFS, so the envelope settles near the 15 dB
    // reduction, a gain of about 0.178.
    rig.run (constant (4800, 1.0f), p);
    const float reduction = rig.compressor.envelope.state;
    EXPECT_LT (reduction, 0.2f);
    rig.compressor.reset();
    EXPECT_EQ (rig.compressor.envelope.state, reduction);
    Signal dry;
    // With 240 samples of look-ahead, the first 240 dry samples come from the delay history. They
    // are all zero only if `reset` emptied it.
    const Signal out = rig.run (constant (240, 1.0f), p, 240, &dry);
    EXPECT_EQ (peakOf (dry, 0, 240), 0.0f) << "the look-ahead history was cleared";
}

TEST (DspCompressor, LevelRampRestartsOnlyWhenTheLevelChanges)
{
    BlockRig rig;
    const auto p = settings (-20, 4, 6);
    // This first run lets the level ramp settle on 0.5 before the counter is read.
    rig.run (constant (256, 0.5f), p);
    const auto counter = rig.compressor.level.restarts;
    rig.run (constant (2560, 0.5f), p);
    EXPECT_EQ (rig.compressor.level.restarts, counter);
    rig.run (constant (256, 0.9f), p);
    EXPECT_EQ (rig.compressor.level.restarts, counter + 1);
}

TEST (DspCompressor, LookAheadDelaysMainAndDryWhileTheDetectorIsNot)
{
    BlockRig rig;
    Signal click (2048, 0.0f);
    click[300] = 0.5f;
    Signal dry;
    // Threshold 0 with ratio 1 asks for no reduction, so the click passes unchanged but delayed by
    // 240 samples, from 300 to 540, in both the dry and the main output.
    const Signal out = rig.run (click, settings (0, 1, 6, 2.0f, 50.0f, 240), 128, &dry);
    for (std::size_t i = 0; i < click.size(); ++i)
    {
        ASSERT_EQ (dry[i], i == 540 ? 0.5f : 0.0f) << i;
        ASSERT_NEAR (out[i], i == 540 ? 0.5f : 0.0f, 1e-6f) << i;
    }

    // The detector meter sees the click in the block it arrives in.
    BlockRig second;
    Signal early (128, 0.0f);
    early[10] = 1.0f;
    second.run (early, settings (0, 1, 6, 2.0f, 50.0f, 240), 128);
    EXPECT_FLOAT_EQ (second.compressor.level.meter.levels[0], 0.0f);
}

// A transient early in a long call is still detected: the level is taken per 1024 samples.
TEST (DspCompressor, DetectsATransientEarlyInALongCall)
{
    BlockRig rig;
    Signal in (4096, 0.001f);
    for (std::size_t i = 0; i < 200; ++i)
        in[i] = 1.0f;
    // The whole 4096 samples go in one call. The 200-sample burst at 0 dBFS is 20 dB over a -20 dB
    // threshold, so at ratio 10 the curve asks for 18 dB of reduction.
    const Signal out = rig.run (in, settings (-20, 10, 0.01f, 0.1f, 50.0f), 4096);
    EXPECT_LT (gainToDb (peakOf (out, 150, 200)), -15.0) << "the burst is compressed";
}

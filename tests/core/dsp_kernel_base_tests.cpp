/*
 * Tests for the base kernel: how parameter ramps start, run and hold, how long a ramp is at each
 * sample rate, how values are clamped or refused, what prepare keeps, the display table, posting
 * from another thread, and the randomiser. RecordingKernel wraps the compressor's parameter list
 * and records the switch changes it is told of. Its block helper runs the base process before it
 * reads a ramp's buffer. Most tests call prepare before they set values; two check values set
 * before the first prepare and one checks a value set before a second prepare.
 */
#include "core/kernel/DSPKernel.h"
#include "core/params/CompressorParameterList.h"
#include "core/params/ParameterMappings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <type_traits>

namespace
{
// A kernel over the compressor's parameter list that records the switch changes it is told of.
class RecordingKernel : public DSPKernel
{
public:
    // The list is handed to the base kernel as a unique_ptr, so the kernel owns it; parameterList
    // reaches it afterwards.
    RecordingKernel() : DSPKernel (std::make_unique<CompressorParameterList>()) {}

    // Tests set lastIndex to -1 before a call, so a value still at -1 afterwards shows the call
    // reported nothing.
    void discreteParameterChanged (int index, float value) override
    {
        lastIndex = index;
        lastValue = value;
    }
    // This kernel has no processing blocks of its own, so there is nothing to reset.
    void resetBlocks() override {}

    Parameter& param (int index) { return *parameterList->parameterAt (index); }

    // One block of a parameter's ramp, as the product's processing reads it.
    const float* block (int index, std::size_t n)
    {
        // The base process runs for n samples first, so the ramp is read in the same order as in
        // the product's processing; the other two arguments are zero.
        DSPKernel::process (n, 0, 0);
        bool changed = false;
        // The changed flag is discarded; these tests only read the samples.
        return param (index).holder->ramp->fillBlock (n, changed);
    }

    int lastIndex = -1;
    float lastValue = 0.0f;
};

TEST (ParameterRamp, ContinuesFromTheValueReached)
{
    ParameterRamp ramp;
    ramp.end = 0.0f;
    ramp.step = 0.01f;
    ramp.remaining = 100; // current value 1.0
    // start measures from the value reached, end + step × remaining = 0 + 0.01 × 100 = 1, so step
    // = (1 − 2) / 200 = −0.005 and the next sample is 2 − 0.005 × 200 = 1.
    ramp.start (2.0f, 200, false);
    EXPECT_FLOAT_EQ (ramp.step, -0.005f);
    EXPECT_EQ (ramp.remaining, 200u);

    bool changed = false;
    const float* b = ramp.fillBlock (3, changed);
    EXPECT_TRUE (changed);
    // The first sample written is the current value, not one step past it: 2 − 0.005 × 199 = 1.005
    // comes next.
    EXPECT_FLOAT_EQ (b[0], 1.0f);
    EXPECT_FLOAT_EQ (b[1], 1.005f);
    EXPECT_FLOAT_EQ (b[2], 1.01f);
}

TEST (ParameterRamp, ClampsTheTailToTheEndAndThenHoldsIt)
{
    ParameterRamp ramp;
    ramp.end = 1.0f;
    ramp.step = -0.1f;
    ramp.remaining = 10; // from 0 to 1 over 10 samples
    bool changed = false;
    // Ten samples run 1 − 0.1 × 10 = 0 up to 0.9, and the other 54 are clamped to the end value 1.
    const float* b = ramp.fillBlock (64, changed);
    EXPECT_EQ (ramp.remaining, 0u);
    EXPECT_FLOAT_EQ (b[0], 0.0f);
    EXPECT_FLOAT_EQ (b[5], 0.5f);
    for (int i = 10; i < 64; ++i)
        ASSERT_FLOAT_EQ (b[i], 1.0f);

    // the next block fills the constant once, the one after it leaves the buffer alone
    changed = false;
    ramp.fillBlock (64, changed);
    EXPECT_TRUE (changed);
    changed = false;
    ramp.fillBlock (64, changed);
    EXPECT_FALSE (changed);
    // a different block length refills
    ramp.fillBlock (32, changed);
    EXPECT_TRUE (changed);
}

TEST (ParameterRamp, RoundsIntegerTargets)
{
    ParameterRamp ramp;
    // With the third argument true the target is rounded, halves away from zero: 2.5 gives 3 and
    // −2.5 gives −3.
    ramp.start (2.5f, 0, true);
    EXPECT_FLOAT_EQ (ramp.end, 3.0f);
    ramp.start (-2.5f, 0, true);
    EXPECT_FLOAT_EQ (ramp.end, -3.0f);
}

// A sample rate and the ramp length the kernel is expected to derive from it.
struct RateCase
{
    double rate;
    std::uint64_t rampSamples;
};

class KernelRampLength : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (KernelRampLength, IsTwentyMillisecondsInSinglePrecision)
{
    RecordingKernel kernel;
    kernel.prepare (2, GetParam().rate);
    EXPECT_EQ (kernel.rampSamples, GetParam().rampSamples);
    EXPECT_EQ (kernel.parameterList->rampSamples, GetParam().rampSamples);

    // a change ramps linearly over exactly that many samples
    kernel.setParameterValue (CompressorParam::OutputGain, 10.0f, kernel.rampSamples);
    // Eight samples past the ramp, so the held value after the ramp is checked as well.
    const std::size_t n = static_cast<std::size_t> (GetParam().rampSamples) + 8;
    const float* b = kernel.block (CompressorParam::OutputGain, n);
    EXPECT_FLOAT_EQ (b[0], 0.0f);
    // A sample midway is close to 10 × i / rampSamples, which holds only for a line starting at 0.
    EXPECT_NEAR (b[n / 2 - 4], 10.0f * static_cast<float> (n / 2 - 4) / static_cast<float> (GetParam().rampSamples),
                 1e-3f);
    // The ramp's last sample is still below the target, and the sample right after it reaches it
    // exactly.
    EXPECT_LT (b[GetParam().rampSamples - 1], 10.0f);
    EXPECT_FLOAT_EQ (b[GetParam().rampSamples], 10.0f);
    EXPECT_FLOAT_EQ (b[n - 1], 10.0f);
}

// Each expected length is the rate times 0.02 in single precision, truncated: 0.02f lies just
// under 0.02, so 44100 × 0.02f is about 881.99998 and gives 881.
INSTANTIATE_TEST_SUITE_P (Rates, KernelRampLength,
                          ::testing::Values (RateCase { 44100.0, 881 }, RateCase { 48000.0, 959 },
                                             RateCase { 96000.0, 1919 }));

TEST (DSPKernel, FrequenciesRampInNoteNumbers)
{
    RecordingKernel kernel;
    // Set before prepare with no ramp, so the ramp below starts from 20 Hz.
    kernel.setParameterValue (CompressorParam::HighPassFilterFrequency, 20.0f, 0);
    kernel.prepare (2, 48000.0);
    kernel.setParameterValue (CompressorParam::HighPassFilterFrequency, 20000.0f, 0);
    const float* b = kernel.block (CompressorParam::HighPassFilterFrequency, 959);
    // Sample 0 is 20 Hz as a note number, and sample 958, the last of the 959 ramp samples at 48
    // kHz, is near 20 kHz's note.
    EXPECT_NEAR (b[0], 15.49f, 0.01f);
    EXPECT_NEAR (b[958], 135.08f, 0.2f);
    // linear in note numbers: the middle is the mean of the two ends
    EXPECT_NEAR (b[479], (frequencyToNote (20.0f) + frequencyToNote (20000.0f)) / 2.0f, 0.2f);
}

TEST (DSPKernel, ImmediateParametersChangeAtOnceAndReportTheValueGiven)
{
    RecordingKernel kernel;
    kernel.prepare (2, 48000.0);
    // A ramp length is passed, yet Sidechain takes the value at once and reports it through
    // discreteParameterChanged.
    kernel.setParameterValue (CompressorParam::Sidechain, 0.7f, kernel.rampSamples);
    EXPECT_FLOAT_EQ (kernel.param (CompressorParam::Sidechain).holder->value.load(), 0.7f);
    EXPECT_EQ (kernel.lastIndex, static_cast<int> (CompressorParam::Sidechain));
    EXPECT_FLOAT_EQ (kernel.lastValue, 0.7f);

    kernel.setParameterValue (CompressorParam::LookAhead, 9.0f, 0);
    // 9 is outside LookAhead's range and is stored as 2.
    EXPECT_FLOAT_EQ (kernel.param (CompressorParam::LookAhead).holder->value.load(), 2.0f); // held inside the range
}

TEST (DSPKernel, IgnoresValuesThatAreNotFiniteAndClampsTheRest)
{
    RecordingKernel kernel;
    kernel.prepare (2, 48000.0);
    kernel.setParameterValue (CompressorParam::Threshold, -20.0f, 0);
    // 2000 samples outlast the 959-sample ramp, so the Threshold ramp holds at −20.
    kernel.block (CompressorParam::Threshold, 2000);

    for (float bad : { std::nanf (""), INFINITY, -INFINITY })
    {
        kernel.setParameterValue (CompressorParam::Threshold, bad, 0);
        kernel.lastIndex = -1;
        // A non-finite MakeUp value must not reach discreteParameterChanged, so lastIndex stays
        // −1.
        kernel.setParameterValue (CompressorParam::MakeUp, bad, 0);
        EXPECT_EQ (kernel.lastIndex, -1);
        const float* b = kernel.block (CompressorParam::Threshold, 2000);
        EXPECT_FLOAT_EQ (b[1999], -20.0f);
    }

    kernel.setParameterValue (CompressorParam::Threshold, -500.0f, 0);
    // −500 is clamped to −60. The frequency is clamped to 20 kHz, and that value is compared as a
    // note number.
    EXPECT_FLOAT_EQ (kernel.block (CompressorParam::Threshold, 2000)[1999], -60.0f);
    kernel.setParameterValue (CompressorParam::HighPassFilterFrequency, 1.0e6f, 0);
    EXPECT_NEAR (kernel.block (CompressorParam::HighPassFilterFrequency, 2000)[1999], frequencyToNote (20000.0f),
                 1e-3f);
}

TEST (DSPKernel, SecondPrepareKeepsValuesAndDisplayArrays)
{
    RecordingKernel kernel;
    kernel.prepare (2, 44100.0);
    kernel.setParameterValue (CompressorParam::Attack, 30.0f, 0);
    kernel.block (CompressorParam::Attack, 2000);
    DisplayValue* meter = kernel.displayTable[CompressorParam::SourceMeter];
    meter[0] = 42.0f;

    // A second prepare at another rate gives a new ramp length but keeps the meter array's
    // address, its contents and the Attack value.
    kernel.prepare (2, 48000.0);
    EXPECT_EQ (kernel.rampSamples, 959u);
    EXPECT_EQ (kernel.displayTable[CompressorParam::SourceMeter], meter);
    EXPECT_FLOAT_EQ (meter[0], 42.0f);
    EXPECT_FLOAT_EQ (kernel.block (CompressorParam::Attack, 16)[0], 30.0f);
}

TEST (DSPKernel, DisplayTableExistsBeforeTheFirstPrepare)
{
    RecordingKernel kernel;
    // One slot per parameter index. Only the meter and view indices below get arrays, with 2, 1, 2
    // and 5 entries; DryWet gets none.
    ASSERT_EQ (kernel.displayTable.size(), 22u);
    ASSERT_EQ (kernel.displayFlags.size(), 22u);
    const std::pair<int, int> slots[] = { { CompressorParam::SourceMeter, 2 },
                                          { CompressorParam::CompressionMeter, 1 },
                                          { CompressorParam::OutputMeter, 2 },
                                          { CompressorParam::CompressorView, 5 } };
    for (auto [index, count] : slots)
    {
        ASSERT_NE (kernel.displayTable[static_cast<std::size_t> (index)], nullptr);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (kernel.displayTable[static_cast<std::size_t> (index)][i].load(), 0.0f);
    }
    EXPECT_EQ (kernel.displayTable[CompressorParam::DryWet], nullptr);
    for (auto* flag : kernel.displayFlags)
        EXPECT_FALSE (*flag);
}

// The editor's timer reads the display values while the audio thread writes them: each value is
// an atomic, read and written without a lock.
TEST (DSPKernel, DisplayValuesAreLockFreeAtomics)
{
    using Entry = std::remove_pointer_t<decltype (RecordingKernel::displayTable)::value_type>;
    // Entry is what each displayTable pointer points to; only an atomic float passes.
    EXPECT_TRUE ((std::is_same_v<std::remove_cv_t<Entry>, std::atomic<float>>) ) << "display values are plain floats";
    EXPECT_TRUE (std::atomic<float>::is_always_lock_free);
}

TEST (DSPKernel, FirstPrepareKeepsValuesSetBeforeIt)
{
    // A host may restore a project's state before it activates the plug-in.
    RecordingKernel kernel;
    kernel.setParameterValue (CompressorParam::Ratio, 8.0f, 0);
    kernel.prepare (2, 48000.0);
    bool changed = false;
    // The ramp is read without process: the value set before prepare is already where the ramp
    // stands.
    EXPECT_FLOAT_EQ (kernel.param (CompressorParam::Ratio).holder->ramp->fillBlock (4, changed)[0], 8.0f);
}

TEST (DSPKernel, ValuesPostedFromAnotherThreadArriveWhole)
{
    RecordingKernel kernel;
    kernel.prepare (2, 48000.0);
    std::atomic<bool> done { false };
    std::thread writer (
        [&]
        {
            // The writer flips OutputGain between −40 and 40 while this thread reads blocks. A
            // value that arrived in pieces could fall outside that range.
            for (int i = 0; i < 20000; ++i)
                kernel.setParameterValue (CompressorParam::OutputGain, (i % 2) == 0 ? -40.0f : 40.0f, 0);
            done = true;
        });
    while (! done)
    {
        const float* b = kernel.block (CompressorParam::OutputGain, 64);
        for (int i = 0; i < 64; ++i)
        {
            ASSERT_TRUE (b[i] >= -40.0f && b[i] <= 40.0f) << b[i];
        }
    }
    writer.join();
}

TEST (DSPKernel, RandomiserSkipsExcludedParametersAndStaysInRange)
{
    RecordingKernel kernel;
    kernel.prepare (2, 48000.0);
    int makeUpCounts[3] = {};
    int switchesOn = 0, switchDraws = 0;

    for (int round = 0; round < 2000; ++round)
    {
        // Each round draws values for 14 parameters, leaving out Sidechain, SourceListen,
        // SourceGain and OutputGain.
        const auto values = kernel.randomizeParameters();
        ASSERT_EQ (values.size(), 14u);
        int previousHostPosition = -1;
        for (const auto& [p, v] : values)
        {
            ASSERT_NE (p->index, static_cast<int> (CompressorParam::Sidechain));
            ASSERT_NE (p->index, static_cast<int> (CompressorParam::SourceListen));
            ASSERT_NE (p->index, static_cast<int> (CompressorParam::SourceGain));
            ASSERT_NE (p->index, static_cast<int> (CompressorParam::OutputGain));
            ASSERT_GE (v, p->min);
            ASSERT_LE (v, p->max);
            const auto position =
                std::find (kernel.parameterList->params.begin(), kernel.parameterList->params.end(), p)
                - kernel.parameterList->params.begin();
            // Pairs come in the order of the parameter list's params, each at a later position
            // than the one before.
            ASSERT_GT (position, previousHostPosition);
            previousHostPosition = static_cast<int> (position);
            if (p->index == CompressorParam::MakeUp)
                ++makeUpCounts[static_cast<int> (v)];
            if (p->unit == Unit::onOff)
            {
                ASSERT_TRUE (v == 0.0f || v == 1.0f);
                switchesOn += v == 1.0f ? 1 : 0;
                ++switchDraws;
            }
            if (p->unit == Unit::integer)
            {
                ASSERT_EQ (v, std::round (v));
            }
        }
    }
    // 0, 1 and 2 come out about a quarter, a half and a quarter of the time
    EXPECT_NEAR (makeUpCounts[0] / 2000.0, 0.25, 0.04);
    EXPECT_NEAR (makeUpCounts[1] / 2000.0, 0.50, 0.04);
    EXPECT_NEAR (makeUpCounts[2] / 2000.0, 0.25, 0.04);
    // a switch is on slightly less often than off (k mod 1000 > 500)
    EXPECT_NEAR (static_cast<double> (switchesOn) / switchDraws, 0.499, 0.03);
}
} // namespace

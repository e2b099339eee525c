// Values the blocks keep from one call to the next so that steady settings cost nothing: each
// kept value must give exactly what computing it afresh gives.
#include "KernelRig.h"

#include "core/dsp/BiquadFilter.h"
#include "core/dsp/DetectorFilters.h"
#include "core/dsp/DryWet.h"
#include "core/platform/BiquadCascade.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dsptest;

namespace
{
// The held-mix gains equal the per-sample ones through changes of mix, length and law, and after
// a ramped call has overwritten them.
TEST (DspSteadyCaches, HeldMixGainsMatchTheRampedComputation)
{
    struct Step
    {
        float mix;
        std::size_t n;
        bool crossfade;
        bool ramped; // the call before this one took a per-sample mix
    };
    const Step steps[] = {
        { 80.0f, 32, false, false }, { 80.0f, 32, false, false }, { 80.0f, 16, false, false },
        { 80.0f, 64, false, false }, { 30.0f, 64, false, false }, { 30.0f, 64, true, false },
        { 30.0f, 64, false, false }, { 30.0f, 64, false, true },  { 100.0f, 7, false, false },
    };

    DryWet held, fresh;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (::testing::Message() << step.mix << "% over " << step.n << (step.crossfade ? " crossfade" : ""));
        if (step.ramped)
        {
            Signal ramp (step.n);
            for (std::size_t i = 0; i < step.n; ++i)
                ramp[i] = static_cast<float> (i);
            held.computeGains (ramp.data(), step.n);
        }
        held.crossfade = fresh.crossfade = step.crossfade;
        held.computeGains (step.mix, step.n);
        const Signal mix (step.n, step.mix);
        fresh.computeGains (mix.data(), step.n);
        for (std::size_t i = 0; i < step.n; ++i)
        {
            ASSERT_EQ (held.dryGain[i], fresh.dryGain[i]) << "sample " << i;
            ASSERT_EQ (held.wetGain[i], fresh.wetGain[i]) << "sample " << i;
        }
    }
}

// A filter hands its taps to its cascades only after a new computation; the output equals a
// cascade given freshly computed taps before every call, through frequency, type and rate changes
// and channels run alone or in pairs.
TEST (DspSteadyCaches, FilterTapsFollowEveryCoefficientChange)
{
    struct Call
    {
        float frequency;
        int type;
        double rate;
        bool paired;
    };
    const Call calls[] = {
        { 500.0f, BiquadFilter::lowPass, 48000.0, true },  { 500.0f, BiquadFilter::lowPass, 48000.0, true },
        { 500.0f, BiquadFilter::lowPass, 48000.0, false }, { 900.0f, BiquadFilter::lowPass, 48000.0, false },
        { 900.0f, BiquadFilter::lowPass, 48000.0, true },  { 900.0f, BiquadFilter::highPass, 48000.0, true },
        { 900.0f, BiquadFilter::highPass, 96000.0, true }, { 900.0f, BiquadFilter::highPass, 96000.0, false },
        { 120.0f, BiquadFilter::highPass, 96000.0, true },
    };

    BiquadFilter filter (BiquadFilter::lowPass);
    filter.prepare (2, 48000.0);
    std::vector<vec::BiquadCascade> reference (2);
    const std::size_t n = 48;
    std::size_t position = 0;

    for (const auto& call : calls)
    {
        SCOPED_TRACE (::testing::Message() << call.frequency << " Hz type " << call.type << " at " << call.rate
                                           << (call.paired ? " paired" : " alone"));
        if (call.rate != filter.sampleRate)
        {
            // A new rate starts the filter memory over, in both.
            filter.prepare (2, call.rate);
            reference.assign (2, vec::BiquadCascade {});
        }
        filter.type = call.type;
        const BiquadFilterParameters params { ParamValue::constant (call.frequency), ParamValue::constant (-3.0f),
                                              ParamValue::constant (0.0f) };

        Channels signal (2, Signal (n));
        for (std::size_t i = 0; i < n; ++i)
        {
            signal[0][i] = static_cast<float> (std::sin (0.05 * static_cast<double> (position + i)));
            signal[1][i] = static_cast<float> (std::cos (0.11 * static_cast<double> (position + i)));
        }
        Channels expected = signal;
        position += n;

        float* buffers[2] { signal[0].data(), signal[1].data() };
        if (call.paired)
            filter.processChannels (buffers, 2, n, params);
        else
            for (std::size_t c = 0; c < 2; ++c)
                filter.process (buffers[c], n, c, params);

        BiquadCoefficients k;
        k.sampleRate = static_cast<float> (call.rate);
        BiquadFilter::computeCoefficients (k, call.frequency, -3.0f, 0.0f, call.type);
        const float taps[6] = { k.b0, k.b1, k.b2, 1.0f, k.a1, k.a2 };
        for (std::size_t c = 0; c < 2; ++c)
        {
            reference[c].setTaps (taps);
            reference[c].process (expected[c].data(), n);
            ASSERT_EQ (std::memcmp (signal[c].data(), expected[c].data(), n * sizeof (float)), 0) << "channel " << c;
        }
    }
}

// A steady filter frequency is converted once; a new sample rate (a new upper limit) converts it
// again.
TEST (DspSteadyCaches, SteadyFilterFrequencyFollowsANewRate)
{
    KernelRig rig (48000.0, { { CompressorParam::HighPassFilter, 1.0f },
                              { CompressorParam::LowPassFilter, 1.0f },
                              { CompressorParam::LowPassFilterFrequency, 20000.0f } });
    const Signal s = sine (4096, 440.0, 48000.0, 0.3f);
    rig.runMono (s, 256);
    EXPECT_NEAR (rig.kernel.detectorFilters->lowPass.lastFrequency, 20000.0f, 1.0f);

    for (const double rate : { 22050.0, 48000.0 })
    {
        rig.kernel.prepare (2, rate);
        rig.kernel.prepareBlocks();
        rig.runMono (s, 256);
        EXPECT_NEAR (rig.kernel.detectorFilters->lowPass.lastFrequency,
                     std::min (20000.0f, static_cast<float> (rate / 2.1)), 1.0f)
            << rate;
    }
}
} // namespace

// Silence on a compressor at rest: the dynamics stages give the gains of the call before and are
// left out, and the output is that of the plain path bit for bit, through the silence, out of it
// and back into it.
#include "core/dsp/BufferRoutines.h"
#include "core/dsp/Compressor.h"
#include "core/platform/Shortcuts.h"

#include "KernelRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace dsptest;

TEST (DspSilence, RestingCompressorSoundsAsThePlainPathAndSkipsTheDynamics)
{
    struct Case
    {
        const char* name;
        std::map<int, float> values;
        std::size_t block;
        float quiet;
        bool sidechain;
    };
    const Case cases[] = {
        { "make-up off", { { CompressorParam::MakeUp, 0.0f } }, 512, 0.0f, false },
        { "passive make-up, odd blocks", { { CompressorParam::MakeUp, 1.0f } }, 441, 0.0f, false },
        { "active make-up, short blocks, negative zeros",
          { { CompressorParam::MakeUp, 2.0f }, { CompressorParam::Threshold, -30.0f } },
          32,
          -0.0f,
          false },
        { "both filters, output gain, under the floor",
          { { CompressorParam::MakeUp, 2.0f },
            { CompressorParam::HighPassFilter, 1.0f },
            { CompressorParam::LowPassFilter, 1.0f },
            { CompressorParam::OutputGain, -3.0f },
            { CompressorParam::DryWet, 70.0f } },
          128,
          3.0e-7f,
          false },
        { "keyed by the sidechain", { { CompressorParam::Sidechain, 1.0f } }, 256, 0.0f, true },
        { "both filters, zeros",
          { { CompressorParam::HighPassFilter, 1.0f },
            { CompressorParam::LowPassFilter, 1.0f },
            { CompressorParam::HighPassFilterFrequency, 80.0f },
            { CompressorParam::LookAhead, 2.0f } },
          64,
          0.0f,
          false },
    };

    for (const auto& k : cases)
    {
        constexpr double rate = 48000.0;
        KernelRig fast (rate, k.values), plain (rate, k.values);
        const Signal s = musicAndSilence (rate, k.quiet);
        // With the sidechain keying, the main input plays on while the key is silent.
        const Channels main { k.sidechain ? sine (s.size(), 440.0, rate, 0.5f) : s, s };
        const Channels side { s, s };
        const Channels* key = k.sidechain ? &side : nullptr;

        const Channels a = fast.run (main, key, k.block);
        shortcuts::off = true;
        const Channels b = plain.run (main, key, k.block);
        shortcuts::off = false;

        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < s.size(); ++i)
                ASSERT_TRUE (sameBits (a[c][i], b[c][i]))
                    << k.name << ": channel " << c << ", sample " << i << ": " << a[c][i] << " and " << b[c][i];
        for (const int slot : { CompressorParam::SourceMeter, CompressorParam::CompressionMeter,
                                CompressorParam::OutputMeter, CompressorParam::CompressorView })
            for (int i = 0; i < fast.kernel.parameterList->byIndex[static_cast<std::size_t> (slot)]->uiValueCount; ++i)
                EXPECT_TRUE (sameBits (fast.display (slot)[i], plain.display (slot)[i]))
                    << k.name << ": display " << slot << " value " << i;

        // The shortcut is taken for much of the silence, and never on the plain path. (The active
        // make-up's 100 ms smoothing takes about two seconds to settle to its last bit; the
        // other stages settle within a fraction of a second.)
        const std::size_t silentCalls = 6 * static_cast<std::size_t> (rate) / k.block;
        EXPECT_GT (fast.kernel.compressor->restingCalls, silentCalls / 5) << k.name;
        EXPECT_EQ (plain.kernel.compressor->restingCalls, 0u) << k.name;
        // A source of positive zeros leaves the detector stages out as well.
        if (sameBits (k.quiet, 0.0f))
        {
            EXPECT_GT (fast.kernel.restingDetectorCalls, silentCalls / 5) << k.name;
        }
        EXPECT_EQ (plain.kernel.restingDetectorCalls, 0u) << k.name;
    }
}

// A signal that stops asking for reduction but goes on: the envelope holds one value, its
// smoother comes to rest on it, and the active make-up's smoothing settles after a few seconds.
// Calls that repeat such a call write the smoothed gains and the make-up without running the
// filters again, and the output stays that of the plain path bit for bit.
TEST (DspSilence, HeldEnvelopeAndSettledMakeUpSoundAsThePlainPath)
{
    struct Case
    {
        const char* name;
        std::map<int, float> values;
        std::size_t block;
        bool settles; // the active make-up's smoothing settles
    };
    const Case cases[] = {
        { "active make-up, short blocks", { { CompressorParam::MakeUp, 2.0f } }, 32, true },
        { "active make-up, odd blocks, mixed",
          { { CompressorParam::MakeUp, 2.0f }, { CompressorParam::DryWet, 60.0f } },
          441,
          true },
        { "passive make-up", { { CompressorParam::MakeUp, 1.0f } }, 64, false },
        { "make-up off, output gain", { { CompressorParam::OutputGain, 4.0f } }, 256, false },
    };

    for (const auto& k : cases)
    {
        constexpr double rate = 48000.0;
        auto values = k.values;
        values[CompressorParam::Threshold] = -20.0f;
        KernelRig fast (rate, values), plain (rate, values);
        // Loud (compressed), then a steady tone below the threshold for six seconds, then loud again.
        const std::size_t loud = 14400, held = 288000;
        Signal s = sine (loud, 440.0, rate, 0.9f);
        const Signal quiet = sine (held, 440.0, rate, 0.02f);
        s.insert (s.end(), quiet.begin(), quiet.end());
        const Signal again = sine (loud, 440.0, rate, 0.9f);
        s.insert (s.end(), again.begin(), again.end());

        const Channels a = fast.run ({ s, s }, nullptr, k.block);
        shortcuts::off = true;
        const Channels b = plain.run ({ s, s }, nullptr, k.block);
        shortcuts::off = false;

        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < s.size(); ++i)
                ASSERT_TRUE (sameBits (a[c][i], b[c][i]))
                    << k.name << ": channel " << c << ", sample " << i << ": " << a[c][i] << " and " << b[c][i];
        for (const int slot :
             { CompressorParam::CompressionMeter, CompressorParam::OutputMeter, CompressorParam::CompressorView })
            for (int i = 0; i < fast.kernel.parameterList->byIndex[static_cast<std::size_t> (slot)]->uiValueCount; ++i)
                EXPECT_TRUE (sameBits (fast.display (slot)[i], plain.display (slot)[i]))
                    << k.name << ": display " << slot << " value " << i;

        const auto& fastDynamics = *fast.kernel.compressor;
        const auto& plainDynamics = *plain.kernel.compressor;
        const std::size_t heldCalls = held / k.block;
        EXPECT_GT (fastDynamics.envelope.restingCalls, heldCalls / 2) << k.name;
        EXPECT_EQ (plainDynamics.envelope.restingCalls, 0u) << k.name;
        if (k.settles)
        {
            EXPECT_GT (fastDynamics.makeUp.settledCalls, heldCalls / 4) << k.name;
        }
        EXPECT_EQ (plainDynamics.makeUp.settledCalls, 0u) << k.name;
    }
}

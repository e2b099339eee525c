// Silence on a compressor at rest, once its delay lines hold nothing but silence: the look-ahead
// line and the output delay only move their positions on, and the output is that of the plain
// path bit for bit, through the silence, out of it and back into it.
#include "core/dsp/BufferRoutines.h"
#include "core/dsp/Compressor.h"
#include "core/dsp/SimpleDelay.h"
#include "core/platform/Shortcuts.h"

#include "KernelRig.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dsptest;

TEST (DspSilentLines, SilenceThroughLinesOfSilenceSoundsAsThePlainPath)
{
    struct Case
    {
        const char* name;
        std::map<int, float> values;
        std::size_t block;
        bool editorOpen, inPlace, constantLatency;
        float quiet;
        // The main input plays on under a silent sidechain that keys the compressor.
        bool keyed;
        // Which lines pass silence on.
        bool lookAheadPasses, outputDelayPasses;
    };
    const Case cases[] = {
        { "mixed in place, editor closed",
          { { CompressorParam::MakeUp, 2.0f },
            { CompressorParam::DryWet, 80.0f },
            { CompressorParam::LookAhead, 2.0f } },
          32,
          false,
          true,
          true,
          0.0f,
          false,
          true,
          false },
        { "mixed apart, editor open, a shorter look-ahead delayed to the longest",
          { { CompressorParam::LookAhead, 1.0f }, { CompressorParam::DryWet, 35.0f } },
          100,
          true,
          false,
          true,
          0.0f,
          false,
          true,
          true },
        { "no look-ahead, passive make-up, editor closed",
          { { CompressorParam::LookAhead, 0.0f }, { CompressorParam::MakeUp, 1.0f } },
          64,
          false,
          true,
          true,
          0.0f,
          false,
          true,
          true },
        { "output gain: the mix follows the pass",
          { { CompressorParam::OutputGain, -6.0f }, { CompressorParam::DryWet, 50.0f } },
          256,
          false,
          false,
          true,
          0.0f,
          false,
          true,
          false },
        { "negative zeros are not silence",
          { { CompressorParam::LookAhead, 1.0f } },
          32,
          false,
          true,
          true,
          -0.0f,
          false,
          false,
          false },
        { "keyed by a silent sidechain under music",
          { { CompressorParam::Sidechain, 1.0f }, { CompressorParam::LookAhead, 1.0f } },
          32,
          false,
          true,
          true,
          0.0f,
          true,
          false,
          false },
    };

    for (const auto& k : cases)
    {
        constexpr double rate = 48000.0;
        KernelRig fast (rate, k.values), plain (rate, k.values);
        for (auto* rig : { &fast, &plain })
        {
            rig->editorOpen = k.editorOpen;
            rig->kernel.constantLatency = k.constantLatency;
        }
        const Signal s = musicAndSilence (rate, k.quiet);
        const Channels main { k.keyed ? sine (s.size(), 330.0, rate, 0.5f) : s,
                              k.keyed ? sine (s.size(), 440.0, rate, 0.5f) : s };
        const Channels side { Signal (s.size(), 0.0f), Signal (s.size(), 0.0f) };
        const Channels* key = k.keyed ? &side : nullptr;

        const Channels a = fast.run (main, key, k.block, k.inPlace);
        shortcuts::off = true;
        const Channels b = plain.run (main, key, k.block, k.inPlace);
        shortcuts::off = false;

        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < s.size(); ++i)
                ASSERT_TRUE (sameBits (a[c][i], b[c][i]))
                    << k.name << ": channel " << c << ", sample " << i << ": " << a[c][i] << " and " << b[c][i];
        // (With the editor closed, the displays are left as they stand on the fast path alone.)
        for (const int slot : { CompressorParam::SourceMeter, CompressorParam::CompressionMeter,
                                CompressorParam::OutputMeter, CompressorParam::CompressorView })
        {
            for (int i = 0;
                 k.editorOpen && i < fast.kernel.parameterList->byIndex[static_cast<std::size_t> (slot)]->uiValueCount;
                 ++i)
            {
                EXPECT_TRUE (sameBits (fast.display (slot)[i], plain.display (slot)[i]))
                    << k.name << ": display " << slot << " value " << i;
            }
        }

        // Once the stages rest (the active make-up within about two seconds), most of each
        // silence passes (each call counts once per line); never on the plain path.
        const std::size_t silentCalls = 6 * static_cast<std::size_t> (rate) / k.block;
        const auto lookAheadCalls = fast.kernel.compressor->lookAhead.line.silentCalls;
        const auto outputDelayCalls = fast.kernel.outputDelay->silentCalls;
        if (k.lookAheadPasses)
        {
            EXPECT_GT (lookAheadCalls, silentCalls / 5) << k.name;
        }
        else
        {
            EXPECT_EQ (lookAheadCalls, 0u) << k.name;
        }
        if (k.outputDelayPasses)
        {
            EXPECT_GT (outputDelayCalls, silentCalls / 5) << k.name;
        }
        else
        {
            EXPECT_EQ (outputDelayCalls, 0u) << k.name;
        }
        EXPECT_EQ (plain.kernel.compressor->lookAhead.line.silentCalls, 0u) << k.name;
        EXPECT_EQ (plain.kernel.outputDelay->silentCalls, 0u) << k.name;
    }
}

// A short line, so that calls wrap it once or many times: silence after a signal in calls of
// every length up to three times the line, delayed in place, reads as the plain line reads it,
// and the line passes silence on once it holds nothing else.
TEST (DspSilentLines, ShortLineCountsItsSilenceAcrossWraps)
{
    constexpr std::uint64_t capacity = 8;
    SimpleDelay fast (capacity), plain (capacity);
    for (auto* d : { &fast, &plain })
        d->prepare (1, 48000.0);

    std::uint32_t noise = 3;
    for (std::size_t length = 1; length <= 3 * capacity; ++length)
    {
        for (const int delay : { 0, 3, 7 })
        {
            // A signal first, then three calls of silence.
            for (int call = 0; call < 4; ++call)
            {
                std::vector<float> a (length, 0.0f);
                if (call == 0)
                    for (auto& x : a)
                    {
                        noise = noise * 1664525u + 1013904223u;
                        x = static_cast<float> (noise >> 8) / 8388608.0f - 1.0f;
                    }
                std::vector<float> b = a;
                if (call == 0)
                    fast.process (a.data(), length, 0, { delay });
                else
                    fast.processSilence (a.data(), length, 0, { delay });
                shortcuts::off = true;
                plain.process (b.data(), length, 0, { delay });
                shortcuts::off = false;
                for (std::size_t i = 0; i < length; ++i)
                    ASSERT_TRUE (sameBits (a[i], b[i]))
                        << "length " << length << ", delay " << delay << ", call " << call << ", sample " << i;
            }
        }
    }
    EXPECT_GT (fast.silentCalls, 0u);
    EXPECT_EQ (plain.silentCalls, 0u);
}

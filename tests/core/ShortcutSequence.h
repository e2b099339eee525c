#pragma once

// What a host does to the compressor's kernel, read from a string of bytes (a seed's random bytes
// or a fuzzer's input), done to two kernels at once: one as the product runs it, one with every
// shortcut of the audio path off (each stage in its plain form). The two must give the same
// output, call for call. A sequence runs in the product's configuration (the latency follows the
// look-ahead) and again with the latency held at the longest look-ahead, which the kernel offers too.

#include "core/dsp/CompressorDSPKernel.h"
#include "core/params/CompressorParameterList.h"
#include "core/platform/Shortcuts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace dsptest
{
// The kernel's parameters by how a host changes them and how the kernel reads them, as its
// parameter list says: a parameter added to the list is moved by every sequence.
struct ParameterKinds
{
    explicit ParameterKinds (const ParameterList& list)
    {
        const auto once = list.readOncePerBlock();
        for (const auto* p : list.params)
        {
            if (p->isImmediate())
                switches.push_back (p->index);
            else
            {
                continuous.push_back (p->index);
                const bool atBlockStart = std::find (once.begin(), once.end(), p->index) != once.end();
                (atBlockStart ? oncePerBlock : perSample).push_back (p->index);
            }
        }
    }

    // Ramped, read per sample or once a block; switches and choices, applied at once.
    std::vector<int> continuous, perSample, oncePerBlock, switches;
};

// The configurations a sequence runs in, the product's first.
inline constexpr bool latencyConfigurations[] = { false, true };

inline const char* latencyName (bool constantLatency)
{
    return constantLatency ? "latency held at the longest look-ahead" : "latency following the look-ahead";
}

class ShortcutSequence
{
public:
    ShortcutSequence (const std::uint8_t* data, std::size_t size, bool constantLatency)
        : bytes (data),
          count (size),
          kinds (*fast.parameterList)
    {
        for (auto* k : { &fast, &plain })
        {
            k->constantLatency = constantLatency;
            // Defaults before any preparation: they take effect at once.
            for (auto* p : k->parameterList->params)
                k->setParameterValue (p->index, p->defaultValue, k->rampSamples);
        }
        prepare (48000.0, 2);
    }

    // Both detector filters on and a threshold far below the signals, before the sequence runs:
    // every block's gain then rests on the filtered detector, held settings and all.
    void compressTheFilteredDetector()
    {
        for (auto* k : { &fast, &plain })
        {
            const auto* threshold = k->parameterList->parameterAt (CompressorParam::Threshold);
            const auto* ratio = k->parameterList->parameterAt (CompressorParam::Ratio);
            k->setParameterValue (CompressorParam::HighPassFilter, 1.0f, k->rampSamples);
            k->setParameterValue (CompressorParam::LowPassFilter, 1.0f, k->rampSamples);
            k->setParameterValue (CompressorParam::Threshold, threshold->min, k->rampSamples);
            k->setParameterValue (CompressorParam::Ratio, ratio->max, k->rampSamples);
        }
    }

    // Both detector filters on and listened to: the output is the filtered detector itself, every
    // bit of it (behind the compressor a detector sample shows only where it sets the level).
    void listenToTheFilteredDetector()
    {
        for (auto* k : { &fast, &plain })
        {
            k->setParameterValue (CompressorParam::HighPassFilter, 1.0f, k->rampSamples);
            k->setParameterValue (CompressorParam::LowPassFilter, 1.0f, k->rampSamples);
            k->setParameterValue (CompressorParam::SourceListen, 1.0f, k->rampSamples);
        }
    }

    // Runs the whole sequence; returns the first disagreement (empty when there is none).
    std::string run()
    {
        while (at < count && failure.empty())
        {
            switch (next() % 12)
            {
                case 0:
                case 1:
                case 2: processCall(); break;
                case 3:
                case 4:
                    setParameter (continuousIndex());
                    // Hosts pass changes on in calls without samples, between blocks of one length.
                    if (next() % 3 == 0)
                        processCall (0);
                    break;
                case 5: setParameter (switchIndex()); break;
                case 6: bypassedCall(); break;
                case 7: readerPresent = ! readerPresent; break;
                case 8:
                {
                    // A few calls of one length in a row: the shortcuts that key on a repeated
                    // length take over after the first.
                    const int repeats = 1 + next() % 6;
                    for (int i = 0; i < repeats && failure.empty(); ++i)
                        processCall (lastLength);
                    break;
                }
                case 9:
                {
                    static constexpr double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 32000.0 };
                    const std::uint8_t choice = next();
                    prepare (rates[choice % 5], choice % 7 == 0 ? 1 : 2);
                    break;
                }
                case 10: automationRun(); break;
                case 11:
                    // Seconds of audio: a sequence plays one at most.
                    if (! silentRunPlayed)
                        silentRun();
                    silentRunPlayed = true;
                    break;
                default: break;
            }
        }
        return failure;
    }

private:
    std::uint8_t next() noexcept { return at < count ? bytes[at++] : 0; }
    std::uint32_t next16() noexcept { return static_cast<std::uint32_t> (next()) << 8 | next(); }

    int pick (const std::vector<int>& indices) noexcept
    {
        return indices.empty() ? -1 : indices[next() % indices.size()];
    }
    int continuousIndex() noexcept { return pick (kinds.continuous); }
    int switchIndex() noexcept { return pick (kinds.switches); }

    // A host value on the host's grid of 0.001, now and then one of the range's ends or its
    // default (the values most settings hold).
    void setParameter (int index)
    {
        Parameter* p = fast.parameterList->parameterAt (index);
        if (p == nullptr)
            return;
        const std::uint32_t pick = next16();
        float value = p->fromNormalisedValue (static_cast<float> (pick % 1001) / 1000.0f);
        if (pick % 7 == 0)
            value = p->defaultValue;
        else if (pick % 11 == 0)
            value = p->max;
        for (auto* k : { &fast, &plain })
            k->setParameterValue (index, value, k->rampSamples);
    }

    void prepare (double rate, int channels)
    {
        for (auto* k : { &fast, &plain })
        {
            k->prepare (channels, rate);
            k->prepareBlocks();
        }
        numChannels = channels;
    }

    std::size_t callLength()
    {
        const std::uint8_t kind = next();
        switch (kind % 6)
        {
            case 0: return 0;
            case 1: return lastLength;
            case 2: return 1 + next() % 64;
            case 3: return static_cast<std::size_t> (32) << (next() % 8); // 32 .. 4096
            case 4: return 1 + next16() % 8192;
            default: return 1 + next16() % 1100;
        }
    }

    // A signal for one call: silence, a sine, noise, a constant, values at the edge of the
    // silence floor, or a sine with non-finite samples in it.
    void fill (std::vector<float>& s, std::size_t n)
    {
        const std::uint8_t kind = next();
        const float level = std::pow (10.0f, -static_cast<float> (next() % 100) / 20.0f);
        const double step = 0.0005 + static_cast<double> (next()) / 256.0 * 0.3;
        s.assign (n, 0.0f);
        switch (kind % 7)
        {
            case 0: break;
            case 1:
                for (std::size_t i = 0; i < n; ++i)
                    s[i] = level * static_cast<float> (std::sin (phase + step * static_cast<double> (i)));
                break;
            case 2:
                for (std::size_t i = 0; i < n; ++i)
                {
                    noise = noise * 1664525u + 1013904223u;
                    s[i] = level * (static_cast<float> (noise >> 8) / 8388608.0f - 1.0f);
                }
                break;
            case 3:
                for (auto& x : s)
                    x = kind & 8 ? -level : level;
                break;
            case 4:
                for (std::size_t i = 0; i < n; ++i)
                    s[i] = (i & 1 ? 1e-20f : -1e-38f) * static_cast<float> (kind >> 4);
                break;
            default:
            {
                for (std::size_t i = 0; i < n; ++i)
                    s[i] = level * static_cast<float> (std::sin (phase + step * static_cast<double> (i)));
                static constexpr float odd[] = { std::numeric_limits<float>::quiet_NaN(),
                                                 std::numeric_limits<float>::infinity(),
                                                 -std::numeric_limits<float>::infinity(), 3.0e38f };
                if (n > 0)
                    s[next16() % n] = odd[kind % 4];
                break;
            }
        }
        phase += step * static_cast<double> (n);
    }

    void processCall() { processCall (callLength()); }

    // Automation as a host plays it: calls of one short length, a parameter read per sample and
    // one read once a block (now and then a second one read per sample) moved every few calls,
    // so that their ramps run on across many calls and never rest.
    void automationRun()
    {
        const std::size_t length = 1 + next() % 128;
        const int every = 1 + next() % 4;
        const int runCalls = 4 + next() % 24;
        for (int i = 0; i < runCalls && failure.empty(); ++i)
        {
            if (i % every == 0)
            {
                setParameter (pick (kinds.perSample));
                setParameter (pick (kinds.oncePerBlock));
                if (next() % 4 == 0)
                    setParameter (pick (kinds.perSample));
            }
            processCall (length);
        }
    }

    // Music stops and the host plays on: seconds of calls of one length on a silent main input,
    // long enough for every stage to come to rest (the active make-up settles within about two)
    // and for the delay lines to hold nothing but silence. Now and then a silent sidechain keys
    // the compressor first, under a main input that plays on, and the main input then falls
    // silent as the source (the compressor rests at once, the lines still hold the music); a
    // setting may change during the silence (a new look-ahead clears the lines, the mix and the
    // output gain take new values).
    void silentRun()
    {
        const std::uint8_t kind = next();
        const std::size_t length = static_cast<std::size_t> (32) << (next() % 5); // 32 .. 512
        const std::size_t runCalls = static_cast<std::size_t> (1 + kind % 3) * 48000 / length;
        const std::size_t keyedCalls = kind % 4 == 3 ? runCalls / 2 : 0;
        const bool inPlace = kind & 8;
        const std::size_t changeAt = next16() % runCalls;
        const std::uint8_t change = next();
        const auto key = [this] (float on)
        {
            for (auto* k : { &fast, &plain })
                k->setParameterValue (CompressorParam::Sidechain, on, k->rampSamples);
        };
        if (keyedCalls > 0)
            key (1.0f);
        lastLength = length;
        for (std::size_t i = 0; i < runCalls && failure.empty(); ++i)
        {
            if (i == keyedCalls && keyedCalls > 0)
                key (0.0f);
            if (i == changeAt && change % 2 == 0)
                setParameter (change % 4 == 0 ? switchIndex() : continuousIndex());
            for (int c = 0; c < 2; ++c)
            {
                main[c].assign (length, 0.0f);
                if (i < keyedCalls)
                    for (std::size_t j = 0; j < length; ++j)
                        main[c][j] = 0.5f * static_cast<float> (std::sin (phase + 0.03 * static_cast<double> (j)));
                side[c].assign (length, 0.0f);
            }
            phase += 0.03 * static_cast<double> (length);
            runCall (length, inPlace, keyedCalls > 0);
        }
    }

    void processCall (std::size_t n)
    {
        // An empty call does not count as a length: the blocks around it keep theirs.
        if (n > 0)
            lastLength = n;
        const std::uint8_t layout = next();
        const bool inPlace = layout & 1;
        const bool withSidechain = layout & 2;
        for (int c = 0; c < 2; ++c)
        {
            fill (main[c], n);
            fill (side[c], withSidechain ? n : 0);
        }
        runCall (n, inPlace, withSidechain);
    }

    // Both kernels over the signals in main and side.
    void runCall (std::size_t n, bool inPlace, bool withSidechain)
    {
        for (int w = 0; w < 2; ++w)
        {
            auto& k = w == 0 ? fast : plain;
            shortcuts::off = w == 1;
            float* inTable[2] {};
            float* sideTable[2] {};
            float* outTable[2] {};
            for (int c = 0; c < 2; ++c)
            {
                io[w][c] = main[c];
                sc[w][c] = side[c];
                // An output a path leaves unwritten keeps a value no path writes, and shows.
                out[w][c].assign (n, 1234.5f);
                inTable[c] = io[w][c].data();
                sideTable[c] = sc[w][c].data();
                outTable[c] = inPlace ? io[w][c].data() : out[w][c].data();
            }
            k.inputChannels = { inTable, withSidechain ? sideTable : nullptr };
            k.outputChannels = { outTable };
            if (readerPresent)
                k.displayRead.store (true);
            k.process (n, 0, 0);
        }
        shortcuts::off = false;
        compare (n, inPlace ? io : out, "process");
        ++calls;
    }

    void bypassedCall()
    {
        const std::size_t n = callLength();
        for (int c = 0; c < 2; ++c)
            fill (main[c], n);
        for (int w = 0; w < 2; ++w)
        {
            auto& k = w == 0 ? fast : plain;
            shortcuts::off = w == 1;
            float* table[2] {};
            for (int c = 0; c < 2; ++c)
            {
                io[w][c] = main[c];
                table[c] = io[w][c].data();
            }
            k.inputChannels = { table, nullptr };
            k.outputChannels = { table };
            k.processBypassed (n);
        }
        shortcuts::off = false;
        compare (n, io, "bypassed");
        ++calls;
    }

    // The same bits, a NaN matching any NaN.
    static bool same (float a, float b) noexcept
    {
        if (std::isnan (a) || std::isnan (b))
            return std::isnan (a) && std::isnan (b);
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    void compare (std::size_t n, const std::vector<float> (&results)[2][2], const char* what)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            for (std::size_t i = 0; i < n; ++i)
            {
                const float a = results[0][c][i], b = results[1][c][i];
                if (! same (a, b))
                {
                    std::ostringstream text;
                    text.precision (9);
                    text << what << " call " << calls << " (" << n << " samples at " << fast.sampleRate
                         << " Hz), channel " << c << ", sample " << i << ": " << a << " with the shortcuts, " << b
                         << " without";
                    failure = text.str();
                    return;
                }
            }
        }
    }

    const std::uint8_t* bytes;
    std::size_t count;
    std::size_t at = 0;

    CompressorDSPKernel fast, plain;
    ParameterKinds kinds;
    int numChannels = 2;
    bool readerPresent = true;
    std::size_t lastLength = 512;
    int calls = 0;
    bool silentRunPlayed = false;
    double phase = 0.0;
    std::uint32_t noise = 1;
    std::string failure;

    std::vector<float> main[2], side[2];
    std::vector<float> io[2][2], sc[2][2], out[2][2];
};

// The sequence in each configuration, from the settings setUp gives the kernels; the first
// disagreement, with its configuration.
inline std::string compareShortcutsOver (const std::uint8_t* data, std::size_t size,
                                         void (ShortcutSequence::*setUp)() = nullptr)
{
    for (const bool constantLatency : latencyConfigurations)
    {
        ShortcutSequence sequence (data, size, constantLatency);
        if (setUp != nullptr)
            (sequence.*setUp)();
        const auto failure = sequence.run();
        if (! failure.empty())
            return std::string (latencyName (constantLatency)) + ": " + failure;
    }
    return {};
}

// The same from a compressor whose gain follows the filtered detector from the start.
inline std::string compareShortcutsOverFilteredDetector (const std::uint8_t* data, std::size_t size)
{
    return compareShortcutsOver (data, size, &ShortcutSequence::compressTheFilteredDetector);
}

// The same from the listened, filtered detector.
inline std::string compareShortcutsOverListenedFilters (const std::uint8_t* data, std::size_t size)
{
    return compareShortcutsOver (data, size, &ShortcutSequence::listenToTheFilteredDetector);
}
} // namespace dsptest

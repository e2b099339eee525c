#pragma once

#include "core/dsp/CompressorDSPKernel.h"
#include "core/params/CompressorParameterList.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace dsptest
{
using Signal = std::vector<float>;
using Channels = std::vector<Signal>;

inline float dbToGain (double db)
{
    return static_cast<float> (std::pow (10.0, db / 20.0));
}
inline double gainToDb (double g)
{
    return 20.0 * std::log10 (g);
}

inline Signal constant (std::size_t n, float v)
{
    return Signal (n, v);
}

inline Signal sine (std::size_t n, double freq, double rate, float amplitude)
{
    Signal s (n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = amplitude
               * static_cast<float> (std::sin (2.0 * 3.14159265358979323846 * freq * static_cast<double> (i) / rate));
    return s;
}

// Music, a long silence (everything settles), signal again, silence again. quiet is the silence's
// sample: zero, a negative zero, or a value under the meters' floor (which then alternates in sign).
inline Signal musicAndSilence (double rate, float quiet)
{
    const auto seconds = [rate] (double s) { return static_cast<std::size_t> (s * rate); };
    const std::size_t loud = seconds (0.3), silent = seconds (3.0);
    Signal s;
    const auto music = [&s, rate] (std::size_t n, double hz)
    {
        std::uint32_t noise = 7;
        for (std::size_t i = 0; i < n; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            const double t = static_cast<double> (i) / rate;
            s.push_back (static_cast<float> (0.5 * std::sin (6.283185307179586 * hz * t))
                         + 0.05f * (static_cast<float> (noise >> 8) / 8388608.0f - 1.0f));
        }
    };
    const auto quietFor = [&s, quiet] (std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            s.push_back (i & 1 || quiet == 0.0f ? quiet : -quiet);
    };
    music (loud, 220.0);
    quietFor (silent);
    music (loud, 330.0);
    quietFor (silent);
    return s;
}

inline double rms (const Signal& s, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double> (s[i]) * s[i];
    return std::sqrt (sum / static_cast<double> (to - from));
}

inline float peakOf (const Signal& s, std::size_t from, std::size_t to)
{
    float m = 0.0f;
    for (std::size_t i = from; i < to; ++i)
        m = std::max (m, std::fabs (s[i]));
    return m;
}

// A compressor kernel driven directly, as the processor drives it: channel tables per block, the
// output written to its own buffers (or, in place, over the main input).
struct KernelRig
{
    // Values given here arrive at once with the first preparation; later changes ramp.
    KernelRig (double rate, const std::map<int, float>& values = {}, int channels = 2)
        : sampleRate (rate),
          numChannels (channels)
    {
        kernel.constantLatency = false;
        // Make-up off unless a test asks for it, so levels read straight off the static curve.
        kernel.setParameterValue (CompressorParam::MakeUp, 0.0f, 0);
        for (const auto& [index, value] : values)
            kernel.setParameterValue (index, value, 0);
        kernel.prepare (channels, rate);
        kernel.prepareBlocks();
    }

    void set (int index, float value) { kernel.setParameterValue (index, value, kernel.rampSamples); }

    // Runs main (and sidechain, when given) through the kernel in blocks of blockSize samples.
    Channels run (const Channels& main, const Channels* side = nullptr, std::size_t blockSize = 512,
                  bool inPlace = false)
    {
        const std::size_t n = main[0].size();
        Channels io = main;
        Channels sc = side != nullptr ? *side : Channels {};
        Channels out (main.size(), Signal (n, 0.0f));

        for (std::size_t p = 0; p < n; p += blockSize)
        {
            const std::size_t k = std::min (blockSize, n - p);
            float* inTable[2] {};
            float* sideTable[2] {};
            float* outTable[2] {};
            for (std::size_t c = 0; c < 2; ++c)
            {
                if (c < io.size())
                {
                    inTable[c] = io[c].data() + p;
                    outTable[c] = inPlace ? io[c].data() + p : out[c].data() + p;
                }
                if (c < sc.size())
                    sideTable[c] = sc[c].data() + p;
            }
            kernel.inputChannels = { inTable, side != nullptr ? sideTable : nullptr };
            kernel.outputChannels = { outTable };
            // An open editor's display reader marks every read.
            if (editorOpen)
                kernel.displayRead.store (true);
            kernel.process (k, 0, 0);
        }
        return inPlace ? io : out;
    }

    Channels runMono (const Signal& s, std::size_t blockSize = 512)
    {
        return run (Channels (static_cast<std::size_t> (numChannels), s), nullptr, blockSize);
    }

    // The display values of a slot, read as the editor reads them.
    struct DisplayReading
    {
        const DisplayValue* values;
        float operator[] (int i) const { return values[i].load (std::memory_order_relaxed); }
    };
    DisplayReading display (int index) const { return { kernel.displayTable[static_cast<std::size_t> (index)] }; }

    double sampleRate;
    int numChannels;
    bool editorOpen = true;
    CompressorDSPKernel kernel;
};
} // namespace dsptest

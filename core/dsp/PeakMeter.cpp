#include "core/dsp/PeakMeter.h"

#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The largest of N non-negative values (a NaN is passed over), in fixed-size steps the compiler
// unrolls into vector maxima.
template <std::size_t N>
float largestOf (const float* values) noexcept
{
    constexpr std::size_t lanes = 8;
    static_assert (N % lanes == 0, "whole steps only");
#if defined(__SSE2__)
    // maxps (a, b) is a > b ? a : b, the comparison form below, in one instruction.
    __m128 low = _mm_setzero_ps(), high = _mm_setzero_ps();
    for (std::size_t i = 0; i < N; i += lanes)
    {
        low = _mm_max_ps (_mm_loadu_ps (values + i), low);
        high = _mm_max_ps (_mm_loadu_ps (values + i + 4), high);
    }
    // Across the lanes in registers (no lane is NaN: the first maximum passed over them).
    __m128 m = _mm_max_ps (high, low);
    m = _mm_max_ps (_mm_movehl_ps (m, m), m);
    m = _mm_max_ss (_mm_shuffle_ps (m, m, 1), m);
    return _mm_cvtss_f32 (m);
#else
    float acc[lanes] {};
    for (std::size_t i = 0; i < N; i += lanes)
        for (std::size_t j = 0; j < lanes; ++j)
            acc[j] = values[i + j] > acc[j] ? values[i + j] : acc[j];
    for (std::size_t width = lanes / 2; width > 0; width /= 2)
        for (std::size_t j = 0; j < width; ++j)
            acc[j] = acc[j + width] > acc[j] ? acc[j + width] : acc[j];
    return acc[0];
#endif
}

// The largest of `extra` and the N non-negative values but values[skip] (a NaN is passed over;
// extra is not NaN): the largest of them all once values[skip] holds extra. values[skip] is not
// read, so a value just stored there costs the reduction no wait for the store (a vector load
// over a narrower store that has not left the core yet stalls until it has).
template <std::size_t N>
float largestWith (const float* values, std::size_t skip, float extra) noexcept
{
#if defined(__SSE2__)
    static_assert (N % 8 == 0, "whole steps only");
    const __m128i skipped = _mm_set1_epi32 (static_cast<int> (skip));
    __m128i lane = _mm_setr_epi32 (0, 1, 2, 3);
    const __m128i four = _mm_set1_epi32 (4);
    __m128 low = _mm_set1_ps (extra), high = _mm_setzero_ps();
    for (std::size_t i = 0; i < N; i += 8)
    {
        // The skipped lane reads as 0, which no maximum takes over a non-negative value.
        const __m128 a = _mm_andnot_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (lane, skipped)), _mm_loadu_ps (values + i));
        lane = _mm_add_epi32 (lane, four);
        const __m128 b =
            _mm_andnot_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (lane, skipped)), _mm_loadu_ps (values + i + 4));
        lane = _mm_add_epi32 (lane, four);
        low = _mm_max_ps (a, low);
        high = _mm_max_ps (b, high);
    }
    __m128 m = _mm_max_ps (high, low);
    m = _mm_max_ps (_mm_movehl_ps (m, m), m);
    m = _mm_max_ss (_mm_shuffle_ps (m, m, 1), m);
    return _mm_cvtss_f32 (m);
#else
    float m = extra;
    for (std::size_t i = 0; i < N; ++i)
        if (i != skip)
            m = values[i] > m ? values[i] : m;
    return m;
#endif
}
} // namespace

PeakMeter::PeakMeter (bool withOffset) : addOffset (withOffset) {}

void PeakMeter::process (float* buffer, std::size_t numSamples, std::size_t channel, ProcessBlockParameters)
{
    const float* source[1] = { buffer };
    measure (source, 1, numSamples, channel);
}

void PeakMeter::processLinked (const float* const* channels, int count, std::size_t n) noexcept
{
    measure (channels, std::clamp (count, 0, 2), n, 0);
}

void PeakMeter::measure (const float* const* sources, int count, std::size_t numSamples, std::size_t channel) noexcept
{
    if (channel > 1 || numSamples == 0 || count == 0)
        return;

    // Only the newest windowLength samples can still be inside the window after this call.
    const std::size_t k = std::min (numSamples, windowLength);
    const std::size_t skipped = numSamples - k;
    float* ring = history[channel];
    std::size_t& w = writePosition[channel];
    float* peaks = tilePeaks[channel];

    // The absolute values (the larger of two channels) into the ring.
    const auto store = [sources, count] (float* dst, std::size_t from, std::size_t run) noexcept
    {
        const float* a = sources[0] + from;
        if (count == 1)
        {
            for (std::size_t i = 0; i < run; ++i)
                dst[i] = std::fabs (a[i]);
            return;
        }
        const float* b = sources[1] + from;
        for (std::size_t i = 0; i < run; ++i)
        {
            const float x = std::fabs (a[i]), y = std::fabs (b[i]);
            dst[i] = y > x ? y : x;
        }
    };

    // Tile by tile. A tile filled whole takes the peak of what was stored; a tile filled in part
    // also holds older samples of the window and is scanned again.
    std::size_t written = 0, lastTile = 0;
    float lastTilePeak = 0.0f;
    while (written < k)
    {
        const std::size_t tile = w / tileLength;
        const std::size_t offset = w % tileLength;
        const std::size_t run = std::min (k - written, tileLength - offset);
        float* dst = ring + w;
        store (dst, skipped + written, run);
        lastTilePeak =
            run == tileLength ? largestOf<tileLength> (dst) : largestOf<tileLength> (ring + tile * tileLength);
        peaks[tile] = lastTilePeak;
        lastTile = tile;
        written += run;
        w = (w + run) % windowLength;
    }

    // The tile written last is taken from the register, not from the store just made.
    const float peak = largestWith<tileCount> (peaks, lastTile, lastTilePeak);

    // The logarithm is the costly part of a short call: a peak met last time on this channel or
    // on the other (two channels often carry the same gain) gives the level it gave then.
    const std::size_t other = 1 - channel;
    if (peak == lastPeak[channel])
        return;
    lastPeak[channel] = peak;
    if (peak == lastPeak[other])
    {
        levels[channel] = levels[other];
        return;
    }

    float level = 20.0f * vec::log10Scalar (std::clamp (peak, floorPeak, std::numeric_limits<float>::max()));
    if (addOffset)
        level = std::max (level + 100.0f, 0.0f);
    levels[channel] = level;
}

void PeakMeter::restart() noexcept
{
    for (std::size_t c = 0; c < 2; ++c)
    {
        juce::FloatVectorOperations::clear (history[c], windowLength);
        std::fill_n (tilePeaks[c], tileCount, 0.0f);
        writePosition[c] = 0;
        lastPeak[c] = std::numeric_limits<float>::quiet_NaN();
    }
}

#include "core/dsp/Compressor.h"

#include "core/dsp/BufferRoutines.h"

#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <cstring>

#include <algorithm>

Compressor::Compressor() : targetGain (ProcessBlock::maxBlockSize) {}

void Compressor::prepare (int numChannels, double rate, int longestLookAhead)
{
    channels = std::clamp (numChannels, 0, maxChannels);
    level.prepare (numChannels, rate);
    envelope.prepare (rate);
    makeUp.prepare (rate);
    lookAhead.prepare (numChannels, rate, static_cast<std::uint64_t> (std::max (longestLookAhead, 0)));
    reductionMeter.prepare (numChannels, rate);
    // New rates and channels: the stages run again before they count as at rest.
    resting = false;
}

void Compressor::reset()
{
    lookAhead.reset();
}

bool Compressor::Standing::operator== (const Standing& o) const noexcept
{
    // Bit for bit: a state that moved by a rounding step is not at rest.
    return sameBits (levelEnd, o.levelEnd) && levelRemaining == o.levelRemaining && levelRestarts == o.levelRestarts
           && sameBits (envelopeState, o.envelopeState) && smoother == o.smoother
           && sameBits (smoothedReductionDb, o.smoothedReductionDb) && sameBits (makeUpDb, o.makeUpDb);
}

bool Compressor::Settings::operator== (const Settings& o) const noexcept
{
    return threshold == o.threshold && ratio == o.ratio && knee == o.knee && attack == o.attack && release == o.release
           && makeUpMode == o.makeUpMode && keyedBySidechain == o.keyedBySidechain;
}

Compressor::Standing Compressor::standing() const noexcept
{
    return { level.ramp->end,         level.ramp->remaining,      level.restarts, envelope.state,
             envelope.smootherMark(), makeUp.smoothedReductionDb, makeUp.makeUpDb };
}

bool Compressor::settingsOf (const CompressorParameters& p, Settings& out) const noexcept
{
    if (p.threshold.useBuffer || p.ratio.useBuffer || p.knee.useBuffer || p.attack.useBuffer || p.release.useBuffer)
        return false;
    out = { p.threshold.value, p.ratio.value, p.knee.value,           p.attack.value,
            p.release.value,   makeUp.mode,   makeUp.keyedBySidechain };
    return true;
}

bool Compressor::detectorQuiet (float* const* detector, std::size_t n) const noexcept
{
    // On the magnitudes' bits: a NaN's are above the floor's, as are an infinity's. A signal is
    // mostly told by its first sample; the rest is looked at in pieces of a fixed length (which
    // the compiler takes in vectors), so that a signal stops the look early.
    constexpr std::size_t piece = 16;
    std::uint32_t floorBits;
    std::memcpy (&floorBits, &PeakMeter::floorPeak, sizeof (floorBits));
    const auto loud = [floorBits] (const float* x, std::size_t k) noexcept
    {
        std::uint32_t any = 0;
        for (std::size_t i = 0; i < k; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, x + i, sizeof (bits));
            any |= static_cast<std::uint32_t> ((bits & 0x7fffffffu) > floorBits);
        }
        return any != 0;
    };
    for (int c = 0; c < channels; ++c)
    {
        const float* x = detector[c];
        if (n > 0 && loud (x, 1))
            return false;
        std::size_t p = 0;
        for (; p + piece <= n; p += piece)
            if (loud (x + p, piece))
                return false;
        if (loud (x + p, n - p))
            return false;
    }
    return true;
}

void Compressor::runStages (float* const* detector, std::size_t n, const CompressorParameters& p, bool quiet,
                            const Settings& settings, float*& gain, const float*& makeUpGain) noexcept
{
    // Only a quiet call can leave the stages at rest: the others take no snapshots.
    Standing before {};
    if (quiet)
        before = standing();
    const float* levelDb = level.process (detector, channels, n);
    curve.process (levelDb, targetGain, n, p.threshold, p.ratio, p.knee);
    gain = envelope.process (targetGain, n, p.attack.at (0), p.release.at (0));
    makeUpGain = makeUp.process (gain, n, p.threshold, p.ratio, envelope.heldOutput);

    // The level's whole window must be quiet too: a quiet call then reads the same level.
    resting = quiet && n > 0 && level.meter.peakOf (0) <= PeakMeter::floorPeak && standing() == before;
    if (resting)
    {
        restLength = n;
        restSettings = settings;
        restGain = gain;
        restMakeUp = makeUpGain;
        // Looked at once, when the stages come to rest, rather than on every call at rest.
        restKeepsZeros = allKeepZeros (gain, n) && (makeUpGain == nullptr || allKeepZeros (makeUpGain, n));
    }
}

bool Compressor::processDynamics (float* const* detector, const float* const* input, float* const* main,
                                  float* const* dry, std::size_t numSamples, const CompressorParameters& p,
                                  const LookAheadMix& mix, bool detectorSilent, bool inputSilent) noexcept
{
    const std::size_t n = std::min (numSamples, ProcessBlock::maxBlockSize);
    Settings settings {};
    const bool constantSettings = settingsOf (p, settings) && shortcuts::allowed();
    // Zeros are below the floor: a detector known to be silent needs no look.
    const bool quiet = constantSettings && (detectorSilent || detectorQuiet (detector, n));

    float* gain;
    const float* makeUpGain;
    bool gainsKeepZeros = false;
    if (quiet && resting && n == restLength && settings == restSettings)
    {
        // Silence on a compressor at rest: the level, curve, envelope and make-up would give the
        // gains of the last call again and leave their state as it is. Only the look-ahead line
        // and the meters move on.
        gain = restGain;
        makeUpGain = restMakeUp;
        gainsKeepZeros = restKeepsZeros;
        ++restingCalls;
    }
    else
    {
        runStages (detector, n, p, quiet, settings, gain, makeUpGain);
    }
    const bool zerosOut = lookAhead.process (input, dry, main, channels, n, p.lookAheadSamples, gain, makeUpGain, mix,
                                             inputSilent, gainsKeepZeros);

    // Every channel takes the same gain, so every channel's reduction reads the same.
    if (meterReduction)
    {
        if (channels > 0)
            reductionMeter.process (gain, n, 0, {});
        for (int c = 1; c < channels; ++c)
            reductionMeter.levels[c] = reductionMeter.levels[0];
    }
    return zerosOut;
}

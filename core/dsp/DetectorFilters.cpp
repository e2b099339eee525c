/*
 * Runs the detector signal through an optional high-pass and low-pass biquad: one, both in series,
 * or neither as a plain copy. prepare works out the floor and limit for the cutoffs from the rate,
 * so it must come before process. Each filter's note parameter is turned into hertz in its own
 * Frequency buffer, which skips the conversion when the same steady note and range come again.
 * mark gathers each filter's coefficient update count and each channel's section memory and taps
 * version, so that two marks show whether a call changed the filters' state.
 */
#include "core/dsp/DetectorFilters.h"

#include "core/params/ParameterMappings.h"
#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

DetectorFilters::DetectorFilters()
{
    // Frequency::of writes n values into these buffers, so n in process must stay at or below
    // maxBlockSize.
    highPassHz.hz = AlignedBuffer (ProcessBlock::maxBlockSize);
    lowPassHz.hz = AlignedBuffer (ProcessBlock::maxBlockSize);
    highPass.blockSize = ProcessBlock::maxBlockSize;
    lowPass.blockSize = ProcessBlock::maxBlockSize;
}

void DetectorFilters::prepare (int channels, double rate)
{
    sampleRate = rate;
    frequencyLimit = BiquadFilter::highestDesignFrequency (rate);
    // Below about 42 Hz the rate / 2.1 lies under 20 Hz, and above 200 kHz 20 Hz lies under the
    // lowest frequency a section holds: the floor never leaves the range the designs hold in.
    frequencyFloor = std::min (std::max (20.0f, BiquadFilter::lowestDesignFrequency (rate)), frequencyLimit);
    highPass.prepare (channels, rate);
    lowPass.prepare (channels, rate);
}

bool DetectorFilters::Mark::operator== (const Mark& o) const noexcept
{
    // Two filters by two channels, matching Mark's fixed arrays; channels past the second are not
    // compared.
    for (int f = 0; f < 2; ++f)
    {
        if (coefficientUpdates[f] != o.coefficientUpdates[f])
            return false;
        for (int c = 0; c < 2; ++c)
            if (! (sections[f][c] == o.sections[f][c]) || tapsVersions[f][c] != o.tapsVersions[f][c])
                return false;
    }
    return true;
}

DetectorFilters::Mark DetectorFilters::mark() const noexcept
{
    Mark m;
    const BiquadFilter* filters[2] = { &highPass, &lowPass };
    for (int f = 0; f < 2; ++f)
    {
        m.coefficientUpdates[f] = filters[f]->coefficientUpdates;
        const auto& states = filters[f]->states;
        // At most two channel states are recorded, and fewer when the filter holds fewer; the
        // slots left over keep their zero defaults.
        for (std::size_t c = 0; c < 2 && c < states.size(); ++c)
        {
            m.sections[f][c] = states[c]->cascade.mark();
            m.tapsVersions[f][c] = states[c]->tapsVersion;
        }
    }
    return m;
}

void DetectorFilters::reset()
{
    highPass.reset();
    lowPass.reset();
}

ParamValue DetectorFilters::Frequency::of (const ParamValue& note, std::size_t n, float floor, float limit) noexcept
{
    const bool steady = ! note.useBuffer;
    // A ramp leaves steadyNote as NaN, which never compares equal, so the first steady note after
    // a ramp is always converted. The same happens for floor and limit before the first call.
    if (steady && note.value == steadyNote && floor == steadyFloor && limit == steadyLimit && shortcuts::allowed())
        return ParamValue::constant (hz[0]);

    // hertz = noteBase x exp (noteExponent x note), the note scale of the frequency parameters.
    const std::size_t count = steady ? 1 : n;
    const float* notes = steady ? &note.value : note.buffer;
    vec::expOfScaled (notes, noteExponent, hz, count);
    juce::FloatVectorOperations::multiply (hz, hz, noteBase, count);
    vec::clamp (hz, floor, limit, hz, count);
    // Recording NaN after a ramp keeps a later steady note from matching stale per-sample values.
    steadyNote = steady ? note.value : std::numeric_limits<float>::quiet_NaN();
    steadyFloor = floor;
    steadyLimit = limit;
    return steady ? ParamValue::constant (hz[0]) : ParamValue::perSample (hz);
}

void DetectorFilters::process (const float* const* input, float* const* detector, int channels, std::size_t n,
                               const Settings& hp, const Settings& lp) noexcept
{
    // With neither filter on, the input reaches the detector unchanged and no frequency is
    // converted.
    if (! hp.on && ! lp.on)
    {
        for (int c = 0; c < channels; ++c)
            vec::copy (input[c], detector[c], n);
        return;
    }

    const float floor = frequencyFloor, limit = frequencyLimit;
    const auto count = static_cast<std::size_t> (channels);
    // Each filter's frequency is converted only when that filter runs. The converted values are
    // held between the floor and limit from prepare.
    const auto settingsOf = [n, floor, limit] (const Settings& s, Frequency& f) -> BiquadFilterParameters {
        return { f.of (s.note, n, floor, limit), s.resonance, ParamValue::constant (0.0f) };
    };

    if (hp.on && lp.on)
        BiquadFilter::processChannelsInSeries (highPass, settingsOf (hp, highPassHz), lowPass,
                                               settingsOf (lp, lowPassHz), input, detector, count, n);
    else if (hp.on)
        highPass.processChannels (input, detector, count, n, settingsOf (hp, highPassHz));
    else
        lowPass.processChannels (input, detector, count, n, settingsOf (lp, lowPassHz));
}

/*
 * Builds the compressor's parameter list from a table of range records, one per StandardRange row.
 * The constructor picks a range for each of the 18 host parameters and then adds the four display
 * slots. The randomiser's policy is kept here as well: randomLeftAlone names the parameters it
 * must not touch, each with a reason, and randomExcluded turns those into the index list the
 * kernel skips. randomDrawn names the rest, so every host parameter's part in randomising is
 * stated in one place or the other.
 */
#include "core/params/CompressorParameterList.h"

#include "core/params/ParameterMappings.h"

namespace
{
// Gathers one range record. The defaults give a linear range with no mapping functions and a scale
// of 1, so the kernel receives the value in the units shown. The kernel multiplies in any other
// dspScale before it clamps.
ParameterRange range (float min, float max, Unit unit, int flags, float dspScale = 1.0f, RangeMapping from = nullptr,
                      RangeMapping to = nullptr)
{
    ParameterRange r;
    r.min = min;
    r.max = max;
    r.unit = unit;
    r.flags = flags;
    r.dspScale = dspScale;
    r.fromNormalised = from;
    r.toNormalised = to;
    return r;
}

// A range whose normalised position goes through the cubic mapping pair instead of the linear one;
// its scale stays 1.
ParameterRange cubic (float min, float max, Unit unit, int flags = 0)
{
    return range (min, max, unit, flags, 1.0f, cubicFromNormalised, cubicToNormalised);
}
} // namespace

// Rows are read by StandardRange index, so each entry must sit at its row: one inserted here
// without the matching enum row shifts every later range onto the wrong parameter. A
// percentAsFraction value of 50 reaches the kernel as 50 × 0.01 = 0.5, held to 0..1 after scaling.
// frequencyLinearRamp carries linearHertzRamp and ramps in hertz, while noteFrequency lacks that
// flag, so the kernel ramps it in notes from frequencyToNote.
std::vector<ParameterRange> CompressorParameterList::standardRanges()
{
    using namespace ParameterFlags;
    // In the order of StandardRange's rows.
    return {
        range (0, 1, Unit::onOff, 0),                        // onOff
        range (0, 1, Unit::onOff, immediate),                // onOffImmediate
        range (0, 1, Unit::plain, 0),                        // unitPlain
        range (0, 1, Unit::plain, immediate),                // unitPlainImmediate
        range (-1, 1, Unit::plain, 0),                       // bipolarPlain
        range (-1, 1, Unit::plain, immediate),               // bipolarPlainImmediate
        range (0, 100, Unit::percent, 0),                    // percent
        range (0, 100, Unit::percent, immediate),            // percentImmediate
        range (-100, 100, Unit::percent, 0),                 // bipolarPercent
        range (0, 100, Unit::percent, 0, 0.01f),             // percentAsFraction
        range (-100, 100, Unit::percent, 0, 0.01f),          // bipolarPercentAsFraction
        range (-100, 100, Unit::percent, immediate),         // bipolarPercentImmediate
        range (-0.5f, 0.5f, Unit::plain, 0),                 // halfOffset
        range (-2, 2, Unit::integer, 0),                     // integerPlusMinus2
        range (-12, 12, Unit::integer, 0),                   // integerPlusMinus12
        range (-50, 50, Unit::percent, 0),                   // balancePercent
        range (0.01f, 0.99f, Unit::plain, 0),                // fraction
        range (-180, 180, Unit::degrees, 0),                 // phaseDegrees
        cubic (20, 20000, Unit::frequency, linearHertzRamp), // frequencyLinearRamp
        range (-24, 24, Unit::decibels, filterRange),        // filterDecibels
        cubic (0.0625f, 40, Unit::rate),                     // rate
        range (20, 20000, Unit::frequency, filterRange, 1.0f, noteFromNormalised, noteToNormalised), // noteFrequency
        cubic (0, 16000, Unit::milliseconds),                                                        // longMilliseconds
        range (-40, 40, Unit::decibels, 0),                                                          // gainDecibels
        range (-60, 0.01f, Unit::decibels, 0),  // thresholdDecibels
        range (0.01f, 18, Unit::decibels, 0),   // kneeDecibels
        cubic (1, 60, Unit::ratio),             // ratio
        cubic (0.1f, 800, Unit::milliseconds),  // attackMilliseconds
        cubic (2, 2000, Unit::milliseconds),    // releaseMilliseconds
        range (0, 1, Unit::integer, immediate), // integerOnOffImmediate
        range (0, 2, Unit::integer, immediate), // makeUpChoice
        range (0, 2, Unit::integer, immediate), // lookAheadChoice
    };
}

CompressorParameterList::CompressorParameterList()
{
    // Every slot starts null. An index this constructor never fills stays null, and the kernel
    // ignores changes addressed to it.
    byIndex.assign (CompressorParam::count, nullptr);

    // Built once; each addParameter call below takes its record from it by row.
    const auto table = standardRanges();

    // Host projects and preset files store the mix under this identifier, so it stays as it is
    // (renaming it would lose the mix of every saved project and user preset). The factory presets
    // store their mix under "DryWet", which matches no identifier: their mix is not applied and
    // the default of 100 % stays; renaming either side would change how they sound.
    addParameter (CompressorParam::DryWet, "CompressorParamEnum::DryWet", table[StandardRange::percent], 100.0f);
    // The filter cutoffs use noteFrequency, so their ramp targets are notes; 25 Hz lies inside its
    // 20..20000 Hz range.
    addParameter (CompressorParam::HighPassFilterFrequency, "HighPassFilterFrequency",
                  table[StandardRange::noteFrequency], 25.0f);
    addParameter (CompressorParam::HighPassFilterResonance, "HighPassFilterResonance",
                  table[StandardRange::filterDecibels], -3.0f);
    addParameter (CompressorParam::LowPassFilterFrequency, "LowPassFilterFrequency",
                  table[StandardRange::noteFrequency], 12000.0f);
    addParameter (CompressorParam::LowPassFilterResonance, "LowPassFilterResonance",
                  table[StandardRange::filterDecibels], -3.0f);
    addParameter (CompressorParam::SourceGain, "SourceGain", table[StandardRange::gainDecibels], 0.0f);
    addParameter (CompressorParam::OutputGain, "OutputGain", table[StandardRange::gainDecibels], 0.0f);
    // The default of 0 dB sits just under the top of the -60..0.01 dB range.
    addParameter (CompressorParam::Threshold, "Threshold", table[StandardRange::thresholdDecibels], 0.0f);
    addParameter (CompressorParam::Knee, "Knee", table[StandardRange::kneeDecibels], 6.0f);
    // The default 2 is a ratio of 2:1, inside the cubic 1..60 range.
    addParameter (CompressorParam::Ratio, "Ratio", table[StandardRange::ratio], 2.0f);
    addParameter (CompressorParam::Attack, "Attack", table[StandardRange::attackMilliseconds], 2.0f);
    addParameter (CompressorParam::Release, "Release", table[StandardRange::releaseMilliseconds], 50.0f);
    // MakeUp and LookAhead are integer choices 0..2 with the immediate flag. They get no ramp and
    // change at once through discreteParameterChanged.
    addParameter (CompressorParam::MakeUp, "MakeUp", table[StandardRange::makeUpChoice], 1.0f);
    addParameter (CompressorParam::LookAhead, "LookAhead", table[StandardRange::lookAheadChoice], 0.0f);
    // These four switches are immediate on/off ranges: a change is stored at once and reported as
    // discrete, without a ramp.
    addParameter (CompressorParam::Sidechain, "Sidechain", table[StandardRange::onOffImmediate], 0.0f);
    addParameter (CompressorParam::SourceListen, "SourceListen", table[StandardRange::onOffImmediate], 0.0f);
    addParameter (CompressorParam::HighPassFilter, "HighPassFilter", table[StandardRange::onOffImmediate], 0.0f);
    addParameter (CompressorParam::LowPassFilter, "LowPassFilter", table[StandardRange::onOffImmediate], 0.0f);

    // The display slots fill the last four indices. The kernel's by-index table holds them as
    // null, so host changes sent to them are ignored.
    addDisplaySlot (CompressorParam::SourceMeter, "SourceMeter", 2);
    addDisplaySlot (CompressorParam::CompressionMeter, "CompressionMeter", 1);
    addDisplaySlot (CompressorParam::OutputMeter, "OutputMeter", 2);
    addDisplaySlot (CompressorParam::CompressorView, "CompressorView", 5);
}

// Every host index not in randomLeftAlone. The kernel itself consults only the excluded list and
// draws everything else.
std::vector<int> CompressorParameterList::randomDrawn()
{
    using P = CompressorParam;
    return { P::DryWet,
             P::HighPassFilterFrequency,
             P::HighPassFilterResonance,
             P::LowPassFilterFrequency,
             P::LowPassFilterResonance,
             P::Threshold,
             P::Knee,
             P::Ratio,
             P::Attack,
             P::Release,
             P::MakeUp,
             P::LookAhead,
             P::HighPassFilter,
             P::LowPassFilter };
}

// SourceGain and OutputGain use the ±40 dB gainDecibels range, which is where the 40 dB in these
// reasons comes from.
std::vector<std::pair<int, const char*>> CompressorParameterList::randomLeftAlone()
{
    using P = CompressorParam;
    return {
        { P::Sidechain, "which input feeds the detector is the session's routing, not part of a sound" },
        { P::SourceListen, "drawn on, the output would be the detector's signal instead of the compressed audio" },
        { P::SourceGain, "it matches the detector to the track's level: a draw would move the threshold by up to "
                         "40 dB" },
        { P::OutputGain, "the output level belongs to the mix: a draw could make the output up to 40 dB louder" },
    };
}

// Derived from randomLeftAlone rather than kept as a second list, so adding a reason there is
// enough to keep the randomiser off that parameter.
std::vector<int> CompressorParameterList::randomExcluded() const
{
    std::vector<int> indices;
    for (const auto& leftAlone : randomLeftAlone())
        indices.push_back (leftAlone.first);
    return indices;
}

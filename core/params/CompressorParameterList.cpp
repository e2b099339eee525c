#include "core/params/CompressorParameterList.h"

#include "core/params/ParameterMappings.h"

namespace
{
ParameterRange range (float min, float max, int unit, int flags, float dspScale = 1.0f,
                      RangeMapping from = nullptr, RangeMapping to = nullptr)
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

ParameterRange cubic (float min, float max, int unit, int flags = 0)
{
    return range (min, max, unit, flags, 1.0f, cubicFromNormalised, cubicToNormalised);
}
} // namespace

std::vector<ParameterRange> CompressorParameterList::standardRanges()
{
    using namespace ParameterFlags;
    return {
        range (0, 1, Unit::onOff, 0),                                            // 0
        range (0, 1, Unit::onOff, immediate),                                    // 1
        range (0, 1, Unit::plain, 0),                                            // 2
        range (0, 1, Unit::plain, immediate),                                    // 3
        range (-1, 1, Unit::plain, 0),                                           // 4
        range (-1, 1, Unit::plain, immediate),                                   // 5
        range (0, 100, Unit::percent, 0),                                        // 6
        range (0, 100, Unit::percent, immediate),                                // 7
        range (-100, 100, Unit::percent, 0),                                     // 8
        range (0, 100, Unit::percent, 0, 0.01f),                                 // 9
        range (-100, 100, Unit::percent, 0, 0.01f),                              // 10
        range (-100, 100, Unit::percent, immediate),                             // 11
        range (-0.5f, 0.5f, Unit::plain, 0),                                     // 12
        range (-2, 2, Unit::integer, 0),                                         // 13
        range (-12, 12, Unit::integer, 0),                                       // 14
        range (-50, 50, Unit::percent, 0),                                       // 15
        range (0.01f, 0.99f, Unit::plain, 0),                                    // 16
        range (-180, 180, Unit::degrees, 0),                                     // 17
        cubic (20, 20000, Unit::frequency, linearHertzRamp),                     // 18
        range (-24, 24, Unit::decibels, filterRange),                            // 19
        cubic (0.0625f, 40, Unit::rate),                                         // 20
        range (20, 20000, Unit::frequency, filterRange, 1.0f, noteFromNormalised, noteToNormalised), // 21
        cubic (0, 16000, Unit::milliseconds),                                    // 22
        range (-40, 40, Unit::decibels, 0),                                      // 23
        range (-60, 0.01f, Unit::decibels, 0),                                   // 24
        range (0.01f, 18, Unit::decibels, 0),                                    // 25
        cubic (1, 60, Unit::ratio),                                              // 26
        cubic (0.1f, 800, Unit::milliseconds),                                   // 27
        cubic (2, 2000, Unit::milliseconds),                                     // 28
        range (0, 1, Unit::integer, immediate),                                  // 29
        range (0, 2, Unit::integer, immediate),                                  // 30
        range (0, 2, Unit::integer, immediate),                                  // 31
    };
}

CompressorParameterList::CompressorParameterList()
{
    byIndex.assign (CompressorParam::count, nullptr);

    const auto table = standardRanges();

    addParameter (CompressorParam::DryWet, "CompressorParamEnum::DryWet", table[6], 100.0f);
    addParameter (CompressorParam::HighPassFilterFrequency, "HighPassFilterFrequency", table[21], 25.0f);
    addParameter (CompressorParam::HighPassFilterResonance, "HighPassFilterResonance", table[19], -3.0f);
    addParameter (CompressorParam::LowPassFilterFrequency, "LowPassFilterFrequency", table[21], 12000.0f);
    addParameter (CompressorParam::LowPassFilterResonance, "LowPassFilterResonance", table[19], -3.0f);
    addParameter (CompressorParam::SourceGain, "SourceGain", table[23], 0.0f);
    addParameter (CompressorParam::OutputGain, "OutputGain", table[23], 0.0f);
    addParameter (CompressorParam::Threshold, "Threshold", table[24], 0.0f);
    addParameter (CompressorParam::Knee, "Knee", table[25], 6.0f);
    addParameter (CompressorParam::Ratio, "Ratio", table[26], 2.0f);
    addParameter (CompressorParam::Attack, "Attack", table[27], 2.0f);
    addParameter (CompressorParam::Release, "Release", table[28], 50.0f);
    addParameter (CompressorParam::MakeUp, "MakeUp", table[30], 1.0f);
    addParameter (CompressorParam::LookAhead, "LookAhead", table[31], 0.0f);
    addParameter (CompressorParam::Sidechain, "Sidechain", table[1], 0.0f);
    addParameter (CompressorParam::SourceListen, "SourceListen", table[1], 0.0f);
    addParameter (CompressorParam::HighPassFilter, "HighPassFilter", table[1], 0.0f);
    addParameter (CompressorParam::LowPassFilter, "LowPassFilter", table[1], 0.0f);

    addDisplaySlot (CompressorParam::SourceMeter, "SourceMeter", 2);
    addDisplaySlot (CompressorParam::CompressionMeter, "CompressionMeter", 1);
    addDisplaySlot (CompressorParam::OutputMeter, "OutputMeter", 2);
    addDisplaySlot (CompressorParam::CompressorView, "CompressorView", 5);
}

#pragma once

#include "core/params/ParameterList.h"

// The parameter indices of the compressor, scoped so that their names (DryWet, Threshold, ...) stay
// free for the classes and enums elsewhere; a plain enum inside so that they index arrays as ints.
struct CompressorParam
{
    enum Index : int
    {
        DryWet = 0,
        Sidechain,
        SourceListen,
        HighPassFilter,
        LowPassFilter,
        HighPassFilterFrequency,
        HighPassFilterResonance,
        LowPassFilterFrequency,
        LowPassFilterResonance,
        SourceGain,
        OutputGain,
        Threshold,
        Ratio,
        Knee,
        LookAhead,
        Attack,
        Release,
        MakeUp,
        SourceMeter,
        CompressionMeter,
        OutputMeter,
        CompressorView,
        count
    };
};

// The compressor's 22 slots: 18 automatable parameters in host order and four display slots.
class CompressorParameterList : public ParameterList
{
public:
    CompressorParameterList();

    std::vector<int> randomExcluded() const override
    {
        return { CompressorParam::Sidechain, CompressorParam::SourceListen, CompressorParam::SourceGain,
                 CompressorParam::OutputGain };
    }

    // The standard table of range records the constructor builds its slots from.
    static std::vector<ParameterRange> standardRanges();
};

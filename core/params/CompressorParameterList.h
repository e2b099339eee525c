#pragma once

#include "core/params/ParameterList.h"

// The parameter indices of the compressor.
enum CompressorParamEnum : int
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
    NumCompressorParams
};

// The compressor's 22 slots: 18 automatable parameters in host order and four display slots.
class CompressorParameterList : public ParameterList
{
public:
    CompressorParameterList();

    std::vector<int> randomExcluded() const override { return { Sidechain, SourceListen, SourceGain, OutputGain }; }

    // The standard table of range records the constructor builds its slots from.
    static std::vector<ParameterRange> standardRanges();
};

#pragma once

#include "core/params/ParameterList.h"

#include <utility>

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

// The rows of the standard range table, named by the range each holds (units and flags as in
// the table); the compressor uses some of them.
struct StandardRange
{
    enum Row : int
    {
        onOff = 0,
        onOffImmediate,
        unitPlain,
        unitPlainImmediate,
        bipolarPlain,
        bipolarPlainImmediate,
        percent,
        percentImmediate,
        bipolarPercent,
        percentAsFraction,
        bipolarPercentAsFraction,
        bipolarPercentImmediate,
        halfOffset,
        integerPlusMinus2,
        integerPlusMinus12,
        balancePercent,
        fraction,
        phaseDegrees,
        frequencyLinearRamp,
        filterDecibels,
        rate,
        noteFrequency,
        longMilliseconds,
        gainDecibels,
        thresholdDecibels,
        kneeDecibels,
        ratio,
        attackMilliseconds,
        releaseMilliseconds,
        integerOnOffImmediate,
        makeUpChoice,
        lookAheadChoice,
        count
    };
};

// The compressor's 22 slots: 18 automatable parameters in host order and four display slots.
class CompressorParameterList : public ParameterList
{
public:
    CompressorParameterList();

    // What the randomiser does with each host parameter. Every one is named in exactly one of the
    // two lists (a test checks it), so that a new parameter's part in randomising is a decision
    // taken where it is added rather than a default nobody chose.
    // The indices it draws, in host order (constrainRandomValue may narrow what it draws).
    static std::vector<int> randomDrawn();
    // The indices it leaves alone, each with the reason.
    static std::vector<std::pair<int, const char*>> randomLeftAlone();

    // The indices of randomLeftAlone().
    std::vector<int> randomExcluded() const override;

    // The envelope works its coefficients out from its times once a block.
    std::vector<int> readOncePerBlock() const override { return { CompressorParam::Attack, CompressorParam::Release }; }

    // The standard table of range records the constructor builds its slots from, one per StandardRange row.
    static std::vector<ParameterRange> standardRanges();
};

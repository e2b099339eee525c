#pragma once

#include "core/dsp/ProcessBlock.h"

#include <cstdint>

// The settings every dynamics block takes.
struct DynamicsParameters
{
    ParamValue threshold; // dB
    ParamValue attack;    // ms
    ParamValue release;   // ms
    std::int32_t lookAheadSamples = 0;
};

// The compressor's settings: the dynamics fields, then ratio and knee.
struct CompressorParameters
{
    ParamValue threshold; // dB
    ParamValue attack;    // ms
    ParamValue release;   // ms
    std::int32_t lookAheadSamples = 0;
    ParamValue ratio; // n:1
    ParamValue knee;  // dB, half the width of the knee
};

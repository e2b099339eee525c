#pragma once

#include "core/dsp/ProcessBlock.h"

#include <cstdint>

// The compressor's settings for one call.
struct CompressorParameters
{
    ParamValue threshold; // dB
    ParamValue attack;    // ms
    ParamValue release;   // ms
    std::int32_t lookAheadSamples = 0;
    ParamValue ratio; // n:1
    ParamValue knee;  // dB, half the width of the knee
};

#pragma once

#include "core/dsp/ProcessBlock.h"
#include "core/platform/AlignedBuffer.h"

// Multiplies a buffer by a gain given in decibels, constant or per sample.
class Gain : public MonoProcessBlock<GainParameters>
{
public:
    Gain();
    Gain (const Gain&) = delete;
    Gain& operator= (const Gain&) = delete;

    void reset() override {}
    void process (float* buffer, std::size_t numSamples, GainParameters params) override;
    // The gain from input to a separate output, in one pass. The gain is taken by reference: a
    // record copied field by field on the caller's stack and read back whole as an argument
    // stalls the load on every call.
    void process (const float* input, float* output, std::size_t numSamples, const ParamValue& gainDb) noexcept;
    // Whether the gain leaves every sample as it is: a steady gain whose factor is exactly 1.
    bool isUnity (const ParamValue& gainDb) noexcept;

    AlignedBuffer workBuffer; // linear gains of the current stretch

private:
    // The factor of a steady gain, worked out again only when the gain moves.
    float factorOf (float db) noexcept;

    // The last constant gain and its factor: a steady gain costs no exponential per call.
    float lastDb = 0.0f;
    float lastFactor = 1.0f;
};

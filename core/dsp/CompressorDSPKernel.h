#pragma once

#include "core/kernel/DSPKernel.h"

// The compressor's kernel. Minimal form: passes the main input through.
class CompressorDSPKernel : public FilterDSPKernel
{
public:
    CompressorDSPKernel();

    void process (std::size_t numSamples, int startSample, int bus) override;
    void discreteParameterChanged (int index, float value) override;
    void resetBlocks() override {}
    int latencySamples() const override;

    bool constantLatency = false;
};

#pragma once

#include "core/platform/BlockLimit.h"

#include <cstddef>
#include <cstdint>

// One setting of a processing block for one call: a constant, or one value per sample.
struct ParamValue
{
    float value = 0.0f;
    const float* buffer = nullptr; // not owned
    bool useBuffer = false;

    float at (std::size_t i) const noexcept { return useBuffer ? buffer[i] : value; }
    // The values of n samples: the buffer itself, or the constant written out into scratch.
    const float* valuesFor (std::size_t n, float* scratch) const noexcept;

    static ParamValue constant (float v) noexcept { return { v, nullptr, false }; }
    static ParamValue perSample (const float* values) noexcept { return { 0.0f, values, true }; }
};

// The settings records the blocks take, by value.
struct GainParameters
{
    ParamValue gain; // dB
};

struct BiquadFilterParameters
{
    ParamValue frequency; // Hz
    ParamValue resonance; // dB; sets Q = 10^(dB/20)
    ParamValue gain;      // dB; only the peak filter reads it
};

struct ProcessBlockParameters
{
    std::uint8_t unused = 0;
};

struct SimpleDelayParameters
{
    std::int64_t delaySamples = 0;
};

// Base of every signal-processing stage: one channel (or one mono buffer) per call, in place.
class ProcessBlock
{
public:
    // The longest stretch any block processes in one call.
    static constexpr std::size_t maxBlockSize = blockLimit;

    virtual ~ProcessBlock() = default;
    virtual void prepare (int channels, double rate);
    virtual void reset() = 0;

    // The reciprocal of a time constant in samples: a one-pole smoother s += (target - s) * c
    // with this c has that time constant. 1 for exactly 0 ms.
    float timeConstantCoefficient (float milliseconds) const noexcept;

    double sampleRate = 44100.0;
    std::int32_t numChannels = 2;
    // The longest stretch over which a block keeps one set of coefficients.
    std::uint64_t blockSize = 64;
};

template <typename P>
class MultiChannelProcessBlock : public ProcessBlock
{
public:
    virtual void process (float* buffer, std::size_t numSamples, std::size_t channel, P params) = 0;
};

template <typename P>
class MonoProcessBlock : public ProcessBlock
{
public:
    virtual void process (float* buffer, std::size_t numSamples, P params) = 0;
};

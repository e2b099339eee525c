/*
 * Converts a time constant in milliseconds into a per-sample coefficient.
 */
#include "core/dsp/BufferRoutines.h"

#include <algorithm>

float timeConstantCoefficient (float milliseconds, double sampleRate) noexcept
{
    if (milliseconds == 0.0f)
        return 1.0f;
    const double ms = std::max (static_cast<double> (milliseconds), 0.01);
    // 10 ms at 48000 Hz gives 1/480.
    return static_cast<float> (1000.0 / (ms * sampleRate));
}

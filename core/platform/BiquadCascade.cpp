#include "core/platform/BiquadCascade.h"

#include <cmath>

namespace vec
{
namespace
{
inline double keep (double z) noexcept
{
    constexpr double tiny = 1.0e-30;
    return std::isfinite (z) && std::fabs (z) >= tiny ? z : 0.0f;
}
} // namespace

BiquadCascade::BiquadCascade (int sectionCount)
    : numSections (sectionCount > 0 ? sectionCount : 1),
      coefficients (static_cast<std::size_t> (numSections) * 5, 0.0),
      memory (static_cast<std::size_t> (numSections) * delayPerSection, 0.0)
{
    // A cascade that was never given taps passes the signal through.
    for (int s = 0; s < numSections; ++s)
        coefficients[static_cast<std::size_t> (s) * 5] = 1.0f;
}

void BiquadCascade::setTaps (const float* taps) noexcept
{
    for (int s = 0; s < numSections; ++s)
    {
        const float* t = taps + s * tapsPerSection;
        const double a0 = t[3] != 0.0f ? static_cast<double> (t[3]) : 1.0;
        double* c = coefficients.data() + s * 5;
        c[0] = t[0] / a0;
        c[1] = t[1] / a0;
        c[2] = t[2] / a0;
        c[3] = t[4] / a0;
        c[4] = t[5] / a0;
    }
}

void BiquadCascade::getDelayLine (float* out) const noexcept
{
    for (std::size_t i = 0; i < memory.size(); ++i)
        out[i] = static_cast<float> (memory[i]);
}

void BiquadCascade::setDelayLine (const float* in) noexcept
{
    for (std::size_t i = 0; i < memory.size(); ++i)
        memory[i] = in[i];
}

void BiquadCascade::clear() noexcept
{
    for (auto& m : memory)
        m = 0.0;
}

void BiquadCascade::process (float* buffer, std::size_t n) noexcept
{
    for (int s = 0; s < numSections; ++s)
    {
        const double* c = coefficients.data() + s * 5;
        const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
        double* m = memory.data() + static_cast<std::size_t> (s) * delayPerSection;
        double x1 = m[0], x2 = m[1], y1 = m[2], y2 = m[3];

        for (std::size_t i = 0; i < n; ++i)
        {
            const double x = buffer[i];
            // Everything but the last output's term first, so that the recursion waits on one
            // multiply and one add per sample.
            const double partial = b0 * x + b1 * x1 + b2 * x2 - a2 * y2;
            const double y = partial - a1 * y1;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            buffer[i] = static_cast<float> (y);
        }

        // Memory that has decayed far below audibility is cleared, so that a silent input never
        // leaves the filter computing on denormal numbers; memory that a non-finite input
        // poisoned is cleared too, so one bad sample cannot silence the filter for good. The
        // input alone drives the memory back up.
        m[0] = keep (x1);
        m[1] = keep (x2);
        m[2] = keep (y1);
        m[3] = keep (y2);
    }
}
} // namespace vec

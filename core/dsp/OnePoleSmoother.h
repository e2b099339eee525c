#pragma once

#include <cstddef>

// A one-pole smoother s += (x - s) * c, run over a block. The recursion is taken eight samples at
// a time in its closed form, s[t + k] = q^(k+1) s[t - 1] + sum over j <= k of c q^(k-j) x[t + j]
// with q = 1 - c, so that only one multiply and one add per eight samples wait on the previous
// value; the results equal the sample-by-sample steps within float rounding.
class OnePoleSmoother
{
public:
    static constexpr std::size_t chunk = 8;

    // Coefficient c in 0 .. 1.
    void setCoefficient (float c) noexcept;

    // out[i] = the smoothed value after input[i], from state; returns the last one. out may be input.
    float run (const float* input, float* out, std::size_t n, float state) const noexcept;

private:
    float coefficient = -1.0f;
    alignas (32) float weights[chunk][chunk] {}; // weights[j][k]: the share of input j in output k
    alignas (32) float carry[chunk] {};          // the share of the previous value in output k
};

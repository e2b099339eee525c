#include "core/dsp/DetectorFilters.h"
#include "core/params/ParameterMappings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The rates the kernel takes (1 Hz to 10 MHz, as it stores them: in single precision), on a grid
// that does not favour round numbers, and the rates where a design too close to the unit circle
// has been seen to grow.
std::vector<double> acceptedRates()
{
    std::vector<double> rates;
    for (double rate = 1.0; rate <= 1.0e7; rate *= 1.37)
        rates.push_back (rate);
    for (const double rate :
         { 1.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0, 1.0e6, 2.0e6, 4.86e6, 9.99e6, 1.0e7 })
        rates.push_back (rate);
    for (auto& rate : rates)
        rate = static_cast<double> (static_cast<float> (rate));
    return rates;
}

// One section's poles, from the taps it runs with (a0 = 1): the roots of z^2 + a1 z + a2.
struct Poles
{
    double a1, a2;

    // Both roots strictly inside the unit circle. The two sums are exact in double for taps that
    // are single-precision values, so a pole on the circle counts as one.
    bool inside() const { return std::fabs (a2) < 1.0 && std::fabs (a1) < 1.0 + a2; }
    // The larger root's magnitude, for the failure message.
    double radius() const
    {
        const double d = a1 * a1 - 4.0 * a2;
        if (d < 0.0)
            return std::sqrt (a2);
        const double s = std::sqrt (d);
        return std::max (std::fabs (-a1 + s), std::fabs (-a1 - s)) * 0.5;
    }
};

// The poles of the taps a filter's every channel section runs with; false when a section holds
// taps other than the filter's current ones (then they are not the ones checked).
bool polesInUse (const BiquadFilter& f, Poles& poles)
{
    for (const auto& state : f.states)
        if (state->tapsVersion != f.coefficientUpdates)
            return false;
    poles = { static_cast<double> (f.coefficients.a1), static_cast<double> (f.coefficients.a2) };
    return ! f.states.empty();
}

// Each filter's extremes: the frequency parameters' range (20 Hz to 20 kHz) and defaults (the
// high-pass at 25 Hz, the low-pass at 12 kHz), the resonance's range (-24 to +24 dB) and default.
struct Extreme
{
    float hz;
    float resonanceDb;
};

std::vector<Extreme> extremesOf (float defaultHz)
{
    std::vector<Extreme> extremes;
    for (const float hz : { 20.0f, defaultHz, 20000.0f })
        for (const float resonance : { -24.0f, -3.0f, 24.0f })
            extremes.push_back ({ hz, resonance });
    return extremes;
}
} // namespace

// Whatever a host's rate and the parameters ask for, the designs the detector filters choose are
// stable as they run: the single-precision taps each channel's section is handed have both poles
// strictly inside the unit circle. (At rates of hundreds of kilohertz and more, a section at 20 or
// 25 Hz has its poles within a rounding step of 1, on either side of it; a block or two does not
// show such a section growing, the taps do.)
TEST (DetectorFilters, EveryChosenDesignIsStableAtEveryRate)
{
    constexpr std::size_t n = 8;
    std::vector<float> left (n, 0.0f), right (n, 0.0f);
    float* detector[2] = { left.data(), right.data() };
    int checked = 0;
    for (const double rate : acceptedRates())
    {
        DetectorFilters filters;
        filters.prepare (2, rate);
        // Each unstable design once (every high-pass extreme meets every low-pass extreme).
        std::set<std::string> unstable;
        for (const auto& hp : extremesOf (25.0f))
            for (const auto& lp : extremesOf (12000.0f))
            {
                const DetectorFilters::Settings highPass { true, ParamValue::constant (frequencyToNote (hp.hz)),
                                                           ParamValue::constant (hp.resonanceDb) };
                const DetectorFilters::Settings lowPass { true, ParamValue::constant (frequencyToNote (lp.hz)),
                                                          ParamValue::constant (lp.resonanceDb) };
                filters.process (detector, detector, 2, n, highPass, lowPass);

                const std::pair<const BiquadFilter*, const Extreme*> chosen[] = { { &filters.highPass, &hp },
                                                                                  { &filters.lowPass, &lp } };
                for (const auto& [filter, asked] : chosen)
                {
                    Poles poles {};
                    ASSERT_TRUE (polesInUse (*filter, poles)) << "rate " << rate << " Hz";
                    ++checked;
                    if (poles.inside())
                        continue;
                    std::ostringstream design;
                    design << std::setprecision (9) << (filter == &filters.highPass ? "high-pass" : "low-pass")
                           << " asked for " << asked->hz << " Hz at " << asked->resonanceDb << " dB: a1 " << poles.a1
                           << ", a2 " << poles.a2 << ", 1 + a1 + a2 = " << 1.0 + poles.a1 + poles.a2 << ", pole radius "
                           << poles.radius();
                    unstable.insert (design.str());
                }
            }
        std::string shown;
        for (auto it = unstable.begin(); it != unstable.end() && std::distance (unstable.begin(), it) < 3; ++it)
            shown += "\n  " + *it;
        EXPECT_TRUE (unstable.empty()) << "rate " << std::setprecision (9) << rate << " Hz: " << unstable.size()
                                       << " unstable designs, among them" << shown;
    }
    EXPECT_GT (checked, 8000);
}

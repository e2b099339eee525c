/*
 * Runs one second-order filter per channel and section, with every section's memory held in a flat
 * list of states that prepare rebuilds. updateCoefficients recomputes the shared coefficients only
 * when an input, the type or the rate has changed, and counts each recomputation. currentCascadeAt
 * compares a state's recorded count with that counter, so new taps reach each section lazily, on
 * its first use after a change. forEachStretch splits a call into stretches of one coefficient
 * set, which process and processChannels run through; processChannelsInSeries fuses two filters
 * only where each call is one stretch with one section. settleAt and restAt preload the memory
 * with a constant input's steady state.
 */
#include "core/dsp/BiquadFilter.h"

#include "core/platform/BiquadLanes.h"
#include "core/platform/Shortcuts.h"
#include "core/platform/VectorOps.h"

#include <algorithm>
#include <cmath>

BiquadFilter::BiquadFilter (int filterType) : type (filterType)
{
    // Allocates the states from the current numChannels and sampleRate, so a filter can process
    // before its first explicit prepare.
    prepare (numChannels, sampleRate);
}

void BiquadFilter::prepare (int channels, double rate)
{
    ProcessBlock::prepare (channels, rate);
    // The design depends on the rate through K, so a new rate forces one recomputation even when
    // frequency, resonance and gain stay the same.
    if (static_cast<float> (rate) != coefficients.sampleRate)
        coefficientsDirty = true;
    coefficients.sampleRate = static_cast<float> (rate);

    // Every state is replaced, so the sections start from fresh memory and take their taps again
    // on first use.
    states.clear();
    // Negative channels allocate nothing, and sectionsToAllocate below 1 still gives one per
    // channel: two channels with three sections give six states, with zero sections two.
    const int count = std::max (channels, 0) * std::max (sectionsToAllocate, 1);
    for (int i = 0; i < count; ++i)
        states.push_back (std::make_unique<BiquadSectionState>());
}

void BiquadFilter::reset()
{
    // The memory is kept (see BiquadSectionState).
}

std::size_t BiquadFilter::stateIndex (std::size_t channel, int section) const noexcept
{
    // Sections lie one after another, each holding every channel: with two channels, channel 1 of
    // section 1 sits at 1 + 1 * 2 = 3.
    return channel + static_cast<std::size_t> (section) * static_cast<std::size_t> (numChannels);
}

vec::BiquadCascade* BiquadFilter::currentCascadeAt (std::size_t channel, int section) const noexcept
{
    const std::size_t index = stateIndex (channel, section);
    // An index past the allocated states gives null, which callers treat as a section to skip or
    // pass through.
    if (index >= states.size())
        return nullptr;
    auto* state = states[index].get();
    // A new state starts with all bits set while the counter starts at zero, so it takes taps on
    // first use; later a mismatch means the coefficients changed since.
    if (state->tapsVersion != coefficientUpdates)
    {
        const auto& c = coefficients;
        // Feed-forward taps first, then a0 as 1, then the feedback taps.
        const float taps[6] = { c.b0, c.b1, c.b2, 1.0f, c.a1, c.a2 };
        state->cascade.setTaps (taps);
        state->tapsVersion = coefficientUpdates;
    }
    return &state->cascade;
}

void BiquadFilter::updateCoefficients (float f, float r, float g) noexcept
{
    // With shortcuts disallowed every call recomputes. A NaN input never compares equal, so it
    // also recomputes every time.
    if (coefficientsDirty || ! shortcuts::allowed() || f != lastFrequency || r != lastResonance || g != lastGain
        || type != lastType)
    {
        computeCoefficients (coefficients, f, r, g, type);
        lastFrequency = f;
        lastResonance = r;
        lastGain = g;
        lastType = type;
        coefficientsDirty = false;
        // Bumping the counter makes every state's tapsVersion stale, so each section is handed the
        // new taps when it is next used.
        ++coefficientUpdates;
    }
}

template <typename FilterStretch>
void BiquadFilter::forEachStretch (std::size_t numSamples, const BiquadFilterParameters& params, FilterStretch&& filter)
{
    // Per-sample frequency and resonance take new coefficients every blockSize samples; constant
    // ones keep one set for the whole call.
    const bool perSample = params.frequency.useBuffer && params.resonance.useBuffer;
    // Example: blockSize 16 and 40 samples give stretches of 16, 16 and 8. A buffered gain alone
    // does not split the call.
    const std::size_t stretch = perSample && blockSize > 0 ? std::min<std::size_t> (blockSize, numSamples) : numSamples;
    // Only allocated sections run, however many are asked for.
    const int sections = std::min (sectionsPerChannel, sectionsToAllocate);

    for (std::size_t p = 0; p < numSamples; p += stretch)
    {
        const std::size_t k = std::min (stretch, numSamples - p);
        // Each stretch takes its coefficients at its first sample.
        updateCoefficients (params.frequency.at (p), params.resonance.at (p), params.gain.at (p));
        // All sections finish one stretch before the next begins, so section s works on section s
        // - 1's output of the same stretch under the same coefficients.
        for (int s = 0; s < sections; ++s)
            filter (s, p, k);
    }
}

void BiquadFilter::process (float* buffer, std::size_t numSamples, std::size_t channel, BiquadFilterParameters params)
{
    // A channel outside the prepared ones leaves the buffer untouched.
    if (channel >= static_cast<std::size_t> (std::max (numChannels, 0)))
        return;

    forEachStretch (numSamples, params,
                    [&] (int s, std::size_t p, std::size_t k)
                    {
                        // Filters in place: from section 1 on, the buffer already holds the
                        // previous section's output.
                        if (auto* cascade = currentCascadeAt (channel, s))
                            cascade->process (buffer + p, k);
                    });
}

void BiquadFilter::processChannels (const float* const* inputs, float* const* buffers, std::size_t count,
                                    std::size_t numSamples, const BiquadFilterParameters& params)
{
    // Channels beyond the prepared ones pass unfiltered, as they would stay in place.
    const std::size_t prepared = std::min (count, static_cast<std::size_t> (std::max (numChannels, 0)));
    for (std::size_t c = prepared; c < count; ++c)
        vec::copy (inputs[c], buffers[c], numSamples);
    count = prepared;
    // Only exactly two prepared channels with at least one section take the paired loop. Otherwise
    // each channel is copied into its buffer and filtered in place there; with no sections that is
    // a plain copy. Example: three inputs on a two-channel filter copy channel 2 and pair channels
    // 0 and 1.
    if (count != 2 || std::min (sectionsPerChannel, sectionsToAllocate) < 1)
    {
        for (std::size_t c = 0; c < count; ++c)
        {
            vec::copy (inputs[c], buffers[c], numSamples);
            process (buffers[c], numSamples, c, params);
        }
        return;
    }

    forEachStretch (numSamples, params,
                    [&] (int s, std::size_t p, std::size_t k)
                    {
                        // The first section reads the inputs; the others follow it in the buffers.
                        const float* leftInput = (s == 0 ? inputs[0] : buffers[0]) + p;
                        const float* rightInput = (s == 0 ? inputs[1] : buffers[1]) + p;
                        auto* left = currentCascadeAt (0, s);
                        auto* right = currentCascadeAt (1, s);
                        // Without a state for either channel, this section passes the stretch on
                        // unchanged for both channels.
                        if (left == nullptr || right == nullptr)
                        {
                            vec::copy (leftInput, buffers[0] + p, k);
                            vec::copy (rightInput, buffers[1] + p, k);
                            return;
                        }
                        // Both channels' recursions run side by side in one loop, reading the
                        // inputs or the buffers and writing the buffers.
                        vec::BiquadCascade::processPair (*left, leftInput, buffers[0] + p, *right, rightInput,
                                                         buffers[1] + p, k);
                    });
}

bool BiquadFilter::isSingleStretch (std::size_t numSamples, const BiquadFilterParameters& params) const noexcept
{
    const bool perSample = params.frequency.useBuffer && params.resonance.useBuffer;
    // Must match forEachStretch's split: per-sample parameters with blockSize 16 are one stretch
    // for 16 samples and two for 17; blockSize 0 keeps the whole call.
    const bool oneStretch = ! perSample || blockSize == 0 || blockSize >= numSamples;
    return oneStretch && std::min (sectionsPerChannel, sectionsToAllocate) == 1;
}

void BiquadFilter::processChannelsInSeries (BiquadFilter& first, const BiquadFilterParameters& firstParams,
                                            BiquadFilter& second, const BiquadFilterParameters& secondParams,
                                            const float* const* inputs, float* const* buffers, std::size_t count,
                                            std::size_t numSamples)
{
    // The fused path needs shortcuts allowed, two prepared channels in each filter, a non-empty
    // call and one stretch and one section in each. Anything else runs the two processChannels
    // calls as they stand.
    const bool fused = shortcuts::allowed() && count >= 2 && first.numChannels == 2 && second.numChannels == 2
                       && numSamples > 0 && first.isSingleStretch (numSamples, firstParams)
                       && second.isSingleStretch (numSamples, secondParams);
    if (! fused)
    {
        first.processChannels (inputs, buffers, count, numSamples, firstParams);
        second.processChannels (buffers, count, numSamples, secondParams);
        return;
    }
    // Channels beyond the two prepared ones pass unfiltered, as processChannels passes them.
    for (std::size_t c = 2; c < count; ++c)
        vec::copy (inputs[c], buffers[c], numSamples);

    // As forEachStretch does for a single stretch: the coefficients at the first sample.
    first.updateCoefficients (firstParams.frequency.at (0), firstParams.resonance.at (0), firstParams.gain.at (0));
    second.updateCoefficients (secondParams.frequency.at (0), secondParams.resonance.at (0), secondParams.gain.at (0));
    // These calls also hand each section its current taps, so both paths below see the
    // coefficients just computed.
    auto* firstLeft = first.currentCascadeAt (0, 0);
    auto* firstRight = first.currentCascadeAt (1, 0);
    auto* secondLeft = second.currentCascadeAt (0, 0);
    auto* secondRight = second.currentCascadeAt (1, 0);
    // A missing state in either filter falls back to the two separate calls.
    if (firstLeft == nullptr || firstRight == nullptr || secondLeft == nullptr || secondRight == nullptr)
    {
        first.processChannels (inputs, buffers, count, numSamples, firstParams);
        second.processChannels (buffers, count, numSamples, secondParams);
        return;
    }

    // A call that every cascade would step (a very short one, or a short one on new taps in all
    // four) runs the four recursions as the lanes of one vector, which sets up next to nothing;
    // any other runs each stage's pair as processChannels would, in groups where the taps held.
    if (vec::BiquadLanes::takes (*firstLeft, *firstRight, *secondLeft, *secondRight, numSamples))
        vec::BiquadLanes::processPairInSeries (*firstLeft, *firstRight, *secondLeft, *secondRight, inputs[0], inputs[1],
                                               buffers[0], buffers[1], numSamples);
    else
        vec::BiquadCascade::processPairInSeries (*firstLeft, *firstRight, *secondLeft, *secondRight, inputs[0],
                                                 inputs[1], buffers[0], buffers[1], numSamples);
}

void BiquadFilter::settleAt (std::size_t channel, float input, BiquadFilterParameters params)
{
    // Takes the parameters' first sample, as a single stretch would.
    updateCoefficients (params.frequency.at (0), params.resonance.at (0), params.gain.at (0));
    float x = input;
    const int sections = std::min (sectionsPerChannel, sectionsToAllocate);
    // Each section settles on the previous section's steady output, so the chain rests at x times
    // the product of the sections' DC gains.
    for (int s = 0; s < sections; ++s)
        if (auto* cascade = currentCascadeAt (channel, s))
            x = restAt (*cascade, coefficients, x);
}

float BiquadFilter::restAt (vec::BiquadCascade& cascade, const BiquadCoefficients& c, float x) noexcept
{
    // In double: for a low cutoff 1 + a1 + a2 is a small difference of large terms.
    const auto dcGain = static_cast<float> ((static_cast<double> (c.b0) + c.b1 + c.b2) / (1.0 + c.a1 + c.a2));
    // At rest on x: the last inputs are x, the last outputs dcGain x.
    const float y = std::isfinite (dcGain) ? dcGain * x : x;
    // A zero 1 + a1 + a2 makes the DC gain infinite or NaN; the outputs are then set to x itself.
    const float memory[vec::BiquadCascade::delayPerSection] = { x, x, y, y };
    cascade.setDelayLine (memory);
    return y;
}

void BiquadFilter::computeCoefficients (BiquadCoefficients& c, float f, float r, float g, int filterType)
{
    if (filterType < 0 || filterType > 7)
        return;

    const double pi = 3.14159265358979323846;
    // Bilinear prewarping, K = tan(pi f / rate): f at a quarter of the rate gives K = 1.
    const float K = std::tan (static_cast<float> (pi * static_cast<double> (f) / static_cast<double> (c.sampleRate)));
    const float K2 = K * K;
    // Resonance in dB becomes Q: 0 dB gives Q = 1, 6 dB about 2.
    const float Q = std::pow (10.0f, r / 20.0f);

    // Peak takes its boost or cut from the gain, while the shelves take theirs from the resonance;
    // V is 10^(|dB|/20) of whichever applies.
    const float x = filterType == peak ? g : r;
    const bool boost = x >= 0.0f; // a NaN counts as cut
    const float V = std::pow (10.0f, std::fabs (x) / 20.0f);
    const float sqrt2 = std::sqrt (2.0f);
    const float sqrt2V = std::sqrt (2.0f * V);

    // Each is the reciprocal of one design's a0, so every set below comes out with a0 = 1.
    const float N = 1.0f / (1.0f + K / Q + K2);
    const float S = 1.0f / (1.0f + sqrt2 * K + K2);
    const float P = 1.0f / (1.0f + V * K / Q + K2);
    const float L = 1.0f / (1.0f + sqrt2V * K + V * K2);
    const float H = 1.0f / (V + sqrt2V * K + K2);

    // Poles shared by low-pass, high-pass, band-pass, notch, all-pass and a boosting peak.
    const float aN1 = 2.0f * (K2 - 1.0f) * N;
    const float aN2 = (1.0f - K / Q + K2) * N;

    switch (filterType)
    {
        case lowPass:
        {
            // K^2 N equals (1 + a1 + a2) / 4. Taken from the rounded a1 and a2 (in double, as the
            // sum cancels), it gives exactly unit gain at DC; K^2 N itself is off by up to 2e-4
            // for low cutoffs, which a level-setting filter cannot afford.
            c.a1 = aN1;
            c.a2 = aN2;
            // Example: K = 1 and Q = 1 give N = 1/3, a1 = 0, a2 = 1/3 and b = 1/3, so b0 + b1 + b2
            // = 4/3 equals 1 + a1 + a2.
            const auto b = static_cast<float> ((1.0 + static_cast<double> (aN1) + static_cast<double> (aN2)) * 0.25);
            c.b0 = b;
            c.b1 = 2.0f * b;
            c.b2 = b;
            break;
        }
        case highPass:
            // The feed-forward taps sum to zero: no gain at DC.
            c.b0 = N;
            c.b1 = -2.0f * N;
            c.b2 = N;
            c.a1 = aN1;
            c.a2 = aN2;
            break;
        case bandPass:
            // b0 = -b2 and b1 = 0 put zeros at DC and at half the rate.
            c.b0 = (K / Q) * N;
            c.b1 = 0.0f;
            c.b2 = -(K / Q) * N;
            c.a1 = aN1;
            c.a2 = aN2;
            break;
        case notch:
            // Its middle tap equals a1 and b0 equals b2, placing zeros on the unit circle at the
            // prewarped centre frequency.
            c.b0 = (1.0f + K2) * N;
            c.b1 = 2.0f * (K2 - 1.0f) * N;
            c.b2 = (1.0f + K2) * N;
            c.a1 = aN1;
            c.a2 = aN2;
            break;
        case peak:
            // A boost puts V into the numerator over the shared poles; a cut swaps numerator and
            // denominator, so a cut by x dB undoes a boost by x dB.
            if (boost)
            {
                c.b0 = (1.0f + V * K / Q + K2) * N;
                c.b1 = 2.0f * (K2 - 1.0f) * N;
                c.b2 = (1.0f - V * K / Q + K2) * N;
                c.a1 = aN1;
                c.a2 = aN2;
            }
            else
            {
                c.b0 = (1.0f + K / Q + K2) * P;
                c.b1 = 2.0f * (K2 - 1.0f) * P;
                c.b2 = (1.0f - K / Q + K2) * P;
                c.a1 = 2.0f * (K2 - 1.0f) * P;
                c.a2 = (1.0f - V * K / Q + K2) * P;
            }
            break;
        case lowShelf:
            // Boosting puts the shelf in the numerator over fixed sqrt2 poles, giving gain V at DC
            // and 1 at half the rate; cutting swaps numerator and denominator, giving 1/V at DC.
            if (boost)
            {
                c.b0 = (1.0f + sqrt2V * K + V * K2) * S;
                c.b1 = 2.0f * (V * K2 - 1.0f) * S;
                c.b2 = (1.0f - sqrt2V * K + V * K2) * S;
                c.a1 = 2.0f * (K2 - 1.0f) * S;
                c.a2 = (1.0f - sqrt2 * K + K2) * S;
            }
            else
            {
                c.b0 = (1.0f + sqrt2 * K + K2) * L;
                c.b1 = 2.0f * (K2 - 1.0f) * L;
                c.b2 = (1.0f - sqrt2 * K + K2) * L;
                c.a1 = 2.0f * (V * K2 - 1.0f) * L;
                c.a2 = (1.0f - sqrt2V * K + V * K2) * L;
            }
            break;
        case highShelf:
            // Mirrors the low shelf: gain V at half the rate and 1 at DC when boosting, the exact
            // inverse when cutting.
            if (boost)
            {
                c.b0 = (V + sqrt2V * K + K2) * S;
                c.b1 = 2.0f * (K2 - V) * S;
                c.b2 = (V - sqrt2V * K + K2) * S;
                c.a1 = 2.0f * (K2 - 1.0f) * S;
                c.a2 = (1.0f - sqrt2 * K + K2) * S;
            }
            else
            {
                c.b0 = (1.0f + sqrt2 * K + K2) * H;
                c.b1 = 2.0f * (K2 - 1.0f) * H;
                c.b2 = (1.0f - sqrt2 * K + K2) * H;
                c.a1 = 2.0f * (K2 - V) * H;
                c.a2 = (V - sqrt2V * K + K2) * H;
            }
            break;
        case allPass:
            // The numerator is the denominator reversed (b2 comes out as 1 up to rounding), so the
            // magnitude is 1 at every frequency and only the phase turns.
            c.b0 = (1.0f - K / Q + K2) * N;
            c.b1 = 2.0f * (K2 - 1.0f) * N;
            c.b2 = (1.0f + K / Q + K2) * N;
            c.a1 = aN1;
            c.a2 = aN2;
            break;
        default: break;
    }
}
